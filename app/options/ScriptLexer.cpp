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

}  // namespace cr
