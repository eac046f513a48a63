#include "app/options/ScriptLexer.h"

namespace cr {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a quoted string starting at line[i] == '"'; leaves i after the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& i, std::string& text, std::string& error) {
  const std::size_t start = i++;
  while (i < line.size()) {
    const char c = line[i++];
    if (c == '"') return true;
    if (c == '\\' && i < line.size()) {
      const char e = line[i++];
      switch (e) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        default: text += e; break;  // \" and \\ and anything else stand for themselves
      }
      continue;
    }
    text += c;
  }
  error = "unterminated string starting at column " + std::to_string(start + 1);
  return false;
}

}  // namespace

bool ScriptLexer::Split(std::string_view line, std::vector<ScriptToken>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    ScriptToken t;
    t.begin = i;
    if (line[i] == '"') {
      t.quoted = true;
      if (!ReadQuoted(line, i, t.text, error)) return false;
    } else if (line[i] == '[' || line[i] == '{') {
      // JSON: balance brackets, skipping over strings, so `[1, "a b"]` is one token.
      int depth = 0;
      bool inString = false;
      std::size_t j = i;
      for (; j < line.size(); ++j) {
        const char c = line[j];
        if (inString) {
          if (c == '\\')
            ++j;
          else if (c == '"')
            inString = false;
          continue;
        }
        if (c == '"')
          inString = true;
        else if (c == '[' || c == '{')
          ++depth;
        else if (c == ']' || c == '}') {
          if (--depth == 0) break;
        }
      }
      if (j >= line.size()) {
        error = "unbalanced bracket starting at column " + std::to_string(i + 1);
        return false;
      }
      // Whatever is glued to the closing bracket stays in the token (it then fails as JSON).
      ++j;
      while (j < line.size() && !IsBlank(line[j]) && line[j] != '#') ++j;
      t.text = std::string(line.substr(i, j - i));
      i = j;
    } else {
      // A bare word also ends where a string begins: `StageText="STAGE 1"`.
      std::size_t j = i;
      while (j < line.size() && !IsBlank(line[j]) && line[j] != '#' && line[j] != '"') ++j;
      t.text = std::string(line.substr(i, j - i));
      i = j;
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  return true;
}

std::string ScriptLexer::Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080..U+009F: the C1 controls (a terminal takes U+009B as the start of a command)
      const auto d = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[d >> 4];
      out += kHex[d & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace cr
