/*
 * Turns script tokens into JSON values and compares such values for conditions. FromToken tries a
 * token as quoted text, keyword, number and JSON text in that order, and falls back to a plain
 * string. Equality and ordering share the rule in NumbersEqual, so `=` and `<=` agree about two
 * numbers that differ only by rounding.
 */
#include "app/scenario/ScriptValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Compat.h"
#include "engine/core/JsonText.h"

namespace cr {
namespace {

using Json = nlohmann::json;

// Accepts a token only when the whole of it is a number. 42 becomes an integer; 2.5 stops the
// integer parse at the point and becomes a double, as does an integer too large for 64 bits; 3abc
// fails both ways and stays a bare word.
bool ParseNumber(const std::string& s, Json& out) {
  if (s.empty()) return false;
  const char c0 = s[0];
  if (!(std::isdigit(static_cast<unsigned char>(c0)) || c0 == '-' || c0 == '.')) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  std::int64_t i = 0;
  if (auto [p, ec] = std::from_chars(b, e, i); ec == std::errc() && p == e) {
    out = i;
    return true;
  }
  double d = 0;
  if (auto [p, ec] = FromChars(b, e, d); ec == std::errc() && p == e && std::isfinite(d)) {
    out = d;
    return true;
  }
  return false;
}

// The scale never drops below 1, so small values get an absolute tolerance of 1e-6 and large ones
// a relative one: 1000000 and 1000000.5 count as equal, because the tolerance there is about 1.0.
bool NearlyEqual(double a, double b) {
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-6 * scale;
}

bool NumbersEqual(const Json& a, const Json& b) {
  if (a.is_number_integer() && b.is_number_integer()) {
    // Signed and unsigned kinds compare by value.
    if (a.is_number_unsigned() || b.is_number_unsigned()) return a.get<double>() == b.get<double>();
    return a.get<std::int64_t>() == b.get<std::int64_t>();
  }
  return NearlyEqual(a.get<double>(), b.get<double>());
}

}  // namespace

bool ScriptValue::FromToken(const ScriptToken& token, Json& out, std::string& error) {
  const std::string& s = token.text;
  // Quotes switch off every later reading: "42" or "true" in quotes stays text.
  if (token.quoted) {
    out = s;
    return true;
  }
  if (s == "true" || s == "false") {
    out = (s == "true");
    return true;
  }
  if (s == "null") {
    out = nullptr;
    return true;
  }
  if (ParseNumber(s, out)) return true;
  if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
    std::string why;
    out = ParseJsonText(s, why);
    if (out.is_discarded()) {
      error = "not valid JSON (" + why + "): " + s;
      return false;
    }
    return true;
  }
  // What is left is a bare word such as Card3, or something that only begins like a number, such
  // as 1.2.3.
  out = s;
  return true;
}

std::optional<CompareOp> ScriptValue::ParseOp(std::string_view t) {
  if (t == "=" || t == "==") return CompareOp::Eq;
  if (t == "!=") return CompareOp::Ne;
  if (t == "<") return CompareOp::Lt;
  if (t == ">") return CompareOp::Gt;
  if (t == "<=") return CompareOp::Le;
  if (t == ">=") return CompareOp::Ge;
  return std::nullopt;
}

const char* ScriptValue::ToString(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return "=";
    case CompareOp::Ne: return "!=";
    case CompareOp::Lt: return "<";
    case CompareOp::Gt: return ">";
    case CompareOp::Le: return "<=";
    case CompareOp::Ge: return ">=";
  }
  return "=";
}

bool ScriptValue::Equal(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return NumbersEqual(a, b);
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Equal(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    // The sizes are equal and keys are unique, so finding each key of `a` in `b` is enough; no
    // second pass over `b` is needed.
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !Equal(it.value(), *other)) return false;
    }
    return true;
  }
  // Strings, booleans, null and mixed kinds end up here: the string "3" does not equal the number
  // 3.
  return a == b;
}

bool ScriptValue::Holds(const Json& found, CompareOp op, const Json& expected, std::string* why) {
  if (op == CompareOp::Eq) return Equal(found, expected);
  if (op == CompareOp::Ne) return !Equal(found, expected);
  int order = 0;  // -1, 0, 1: found against expected
  if (found.is_number() && expected.is_number()) {
    // Tolerance comes before order: a found 0.10000000149 against 0.1 gives 0, so `>` is false and
    // `<=` is true.
    if (NumbersEqual(found, expected))
      order = 0;
    else
      order = found.get<double>() < expected.get<double>() ? -1 : 1;
  } else if (found.is_string() && expected.is_string()) {
    const int c = found.get<std::string>().compare(expected.get<std::string>());
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  } else {
    if (why) *why = "cannot order " + Show(found) + " against " + Show(expected);
    return false;
  }
  switch (op) {
    case CompareOp::Lt: return order < 0;
    case CompareOp::Gt: return order > 0;
    case CompareOp::Le: return order <= 0;
    case CompareOp::Ge: return order >= 0;
    default: return false;
  }
}

std::string ScriptValue::Show(const Json& v) {
  if (v.is_number_float()) {
    // A value that came from a 32-bit float field shows as that float ("0.1", not 0.10000000149).
    const double d = v.get<double>();
    const float f = static_cast<float>(d);
    if (std::isfinite(d) && static_cast<double>(f) == d) return fmt::format("{}", f);
    return fmt::format("{}", d);
  }
  return SafeDump(v);
}

}  // namespace cr
