/*
 * Turns the tokens of one scripted condition into a Condition record, without looking at the
 * running game. Condition::Parse picks the kind from the first word, then hands the remaining
 * tokens to OneName for a lone name or to Comparison for a subject, an operator and a value.
 * Comparison goes through SplitOperator, which is why blanks around the operator are optional. A
 * helper that fails fills the shared error string and returns false, and Parse then gives nullopt,
 * so a half-filled record does not get out.
 */
#include "app/scenario/Condition.h"

#include <fmt/format.h>

namespace cr {
namespace {

// Tells which tokens may hold a glued operator. Quoted text and words opening with a bracket or
// brace stay whole, so a = or < inside them is not taken for one.
bool Plain(const ScriptToken& t) { return !t.quoted && !t.text.empty() && t.text[0] != '[' && t.text[0] != '{'; }

// One object name, a quoted one allowed.
bool OneName(const std::vector<ScriptToken>& rest, const char* what, std::string& out, std::string& error) {
  if (rest.size() != 1) {
    error = rest.empty() ? fmt::format("'{}' needs an object name", what)
                         : fmt::format("'{}' takes one name; quote a name with blanks", what);
    return false;
  }
  out = rest[0].text;
  return true;
}

// SUBJECT OP VALUE, each one token.
bool Comparison(const std::vector<ScriptToken>& rest, const char* what, Condition& c, std::string& error) {
  const std::vector<ScriptToken> t = SplitOperator(rest);
  // The size test must come first, as t[1] needs two tokens. A quoted operator counts as text, so
  // `a "=" 1` is refused here.
  if (t.size() < 3 || t[1].quoted) {
    error = fmt::format("expected {} OP VALUE", what);
    return false;
  }
  auto op = ScriptValue::ParseOp(t[1].text);
  if (!op) {
    error = fmt::format("'{}' is not an operator (= != < > <= >=)", t[1].text);
    return false;
  }
  if (t.size() > 3) {
    error = fmt::format("one value expected after '{}'; quote a text with blanks", t[1].text);
    return false;
  }
  c.subject = t[0].text;
  c.op = *op;
  c.valueText = t[2].text;
  return ScriptValue::FromToken(t[2], c.value, error);
}

}  // namespace

bool CheckPathIndices(std::string_view path, std::string& error) {
  for (std::size_t open = path.find('['); open != std::string_view::npos; open = path.find('[', open + 1)) {
    const std::size_t close = path.find(']', open);
    // An unclosed bracket takes the rest of the path as its digits. Ten digits or more are
    // refused, leading zeros included; content with any other character passes this check.
    const std::string_view digits = path.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
    // No list in the game comes near a billion entries; longer numbers would not fit the index.
    if (digits.size() > 9 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      error = fmt::format("index [{}] in {} is too large", digits, path);
      return false;
    }
  }
  return true;
}

std::vector<ScriptToken> SplitOperator(const std::vector<ScriptToken>& tokens) {
  // An operator standing alone means the tokens are already split, so `a = b<c` keeps b<c as one
  // value.
  for (const ScriptToken& t : tokens)
    if (!t.quoted && ScriptValue::ParseOp(t.text)) return tokens;
  std::vector<ScriptToken> out;
  bool split = false;
  for (const ScriptToken& t : tokens) {
    std::size_t p = split || !Plain(t) ? std::string::npos : t.text.find_first_of("=!<>");
    if (p != std::string::npos) {
      std::size_t len = 1;
      if (p + 1 < t.text.size() && t.text[p + 1] == '=') len = 2;
      const std::string op = t.text.substr(p, len);
      // A piece that ParseOp refuses leaves its token whole, and a later token may still be split.
      if (!ScriptValue::ParseOp(op))
        p = std::string::npos;
      else {
        // One split per condition: `a=b=c` becomes a, = and b=c.
        split = true;
        // The pieces keep their offsets in the line: gemCount>=20 starting at 6 gives 6-14, 14-16
        // and 16-18. Either side may be empty, as in `gemCount >=20`, where nothing stands before
        // the operator in its token.
        if (p > 0) out.push_back({t.text.substr(0, p), false, t.begin, t.begin + p});
        out.push_back({op, false, t.begin + p, t.begin + p + len});
        if (p + len < t.text.size()) out.push_back({t.text.substr(p + len), false, t.begin + p + len, t.end});
        continue;
      }
    }
    out.push_back(t);
  }
  return out;
}

std::optional<Condition> Condition::Parse(const std::vector<ScriptToken>& tokens, std::string_view line,
                                          std::string& error) {
  if (tokens.empty()) {
    error = "missing condition";
    return std::nullopt;
  }
  Condition c;
  // Cut from the line itself, so quotes and blanks stay as written. The tokens must carry offsets
  // into this same line.
  c.source = std::string(line.substr(tokens.front().begin, tokens.back().end - tokens.front().begin));
  // A quoted first word is no keyword: head stays empty and the field branch turns it down.
  const std::string head = tokens[0].quoted ? std::string() : tokens[0].text;
  const std::vector<ScriptToken> rest(tokens.begin() + 1, tokens.end());
  bool ok = true;
  if (head == "scene") {
    c.kind = Kind::Scene;
    ok = OneName(rest, "scene", c.subject, error);
  } else if (head == "active" || head == "inactive" || head == "absent") {
    c.kind = head == "active" ? Kind::Active : (head == "inactive" ? Kind::Inactive : Kind::Absent);
    ok = OneName(rest, head.c_str(), c.subject, error);
  } else if (head == "text") {
    c.kind = Kind::Text;
    ok = Comparison(rest, "text NAME", c, error);
    // Evaluation reads whatever is not Eq as Ne for a label, so ordering operators have to stop
    // here.
    if (ok && c.op != CompareOp::Eq && c.op != CompareOp::Ne) {
      error = "a text compares with = or !=";
      ok = false;
    }
  } else if (head == "save") {
    c.kind = Kind::Save;
    // Comparison sets the subject, so the index check has to come second.
    ok = Comparison(rest, "save KEY", c, error) && CheckPathIndices(c.subject, error);
  } else if (head == "nosave") {
    c.kind = Kind::NoSave;
    ok = OneName(rest, "nosave", c.subject, error);
  } else if (head == "dialog") {
    c.kind = Kind::Dialog;
    ok = OneName(rest, "dialog", c.subject, error);
  } else if (head == "log" || head == "nolog") {
    c.kind = head == "log" ? Kind::Log : Kind::NoLog;
    if (rest.size() != 1) {
      error = fmt::format("'{}' takes one text; quote it: {} \"some text\"", head, head);
      ok = false;
    } else {
      c.subject = rest[0].text;
    }
  } else {
    c.kind = Kind::Field;
    // Split before looking for the dot, or one in the value would pass for a path: `foo>=2.5`
    // gives foo, which has none and is reported as unknown.
    const std::vector<ScriptToken> t = SplitOperator(tokens);
    if (t[0].quoted || t[0].text.find('.') == std::string::npos) {
      error = fmt::format(
          "unknown condition '{}': a condition is scene, active, inactive, absent, text, save, nosave, log, nolog, "
          "dialog or Class.field OP VALUE",
          t[0].text);
      ok = false;
    } else {
      ok = Comparison(tokens, "PATH", c, error) && CheckPathIndices(c.subject, error);
    }
  }
  if (!ok) return std::nullopt;
  return c;
}

}  // namespace cr
