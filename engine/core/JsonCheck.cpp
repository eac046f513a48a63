/*
 * Checks parsed JSON values against an expected kind and range, and copies them out only when they
 * fit. The keyed readers look their value up through Get, then test it themselves or hand it to
 * NumberValue or IntValue. Every mismatch ends in Fail, which fills the one shared error string;
 * once that is set, the reads stop at their first check. An output is written only on success, so
 * defaults set beforehand survive a bad or absent key.
 */
#include "engine/core/JsonCheck.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/JsonText.h"

namespace cr {
namespace {

std::string Range(double lo, double hi) { return fmt::format("from {} to {}", lo, hi); }

}  // namespace

// "track" and "width" give "track.width"; at the top level, where the path is empty, the key
// stands alone.
std::string JsonCheck::Key(const std::string& path, const char* key) {
  return path.empty() ? std::string(key) : path + "." + key;
}

std::string JsonCheck::Index(const std::string& path, std::size_t i) { return fmt::format("{}[{}]", path, i); }

std::string JsonCheck::Show(const Json* j) {
  if (!j) return "nothing";
  std::string s = SafeDump(*j);
  // A dump over 40 bytes is cut to 37 plus the three dots, so messages stay at 40 at most.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Only the first mismatch is stored. The result is false in every case, so callers can return it
// directly.
bool JsonCheck::Fail(const std::string& path, const std::string& expected, const Json* found) {
  if (ok()) error_ = fmt::format("{}: expected {}, found {}", path.empty() ? "(top)" : path, expected, Show(found));
  return false;
}

// nullptr has two meanings: an optional key that is absent, or a failure. Callers tell them apart
// with ok().
const JsonCheck::Json* JsonCheck::Get(const Json& parent, const std::string& path, const char* key, bool required) {
  if (!ok()) return nullptr;
  if (!parent.is_object()) {
    Fail(path, "an object", &parent);
    return nullptr;
  }
  auto it = parent.find(key);
  if (it == parent.end()) {
    if (required) Fail(Key(path, key), "a value", nullptr);
    return nullptr;
  }
  return &*it;
}

bool JsonCheck::Object(const Json* j, const std::string& path) {
  if (!ok()) return false;
  if (!j || !j->is_object()) return Fail(path, "an object {...}", j);
  return true;
}

bool JsonCheck::Array(const Json* j, const std::string& path, std::size_t min, std::size_t max) {
  if (!ok()) return false;
  if (!j || !j->is_array()) return Fail(path, fmt::format("a list of {} to {} entries", min, max), j);
  if (j->size() < min || j->size() > max)
    return Fail(path, min == max ? fmt::format("a list of {} entries", min) : fmt::format("a list of {} to {} entries", min, max),
                j);
  return true;
}

bool JsonCheck::NumberValue(const Json& j, const std::string& path, double lo, double hi, float& out) {
  if (!ok()) return false;
  if (!j.is_number()) return Fail(path, "a number " + Range(lo, hi), &j);
  const double v = j.get<double>();
  // NaN compares false against both bounds and would slip through them, hence the isfinite test.
  if (!std::isfinite(v) || v < lo || v > hi) return Fail(path, "a number " + Range(lo, hi), &j);
  out = static_cast<float>(v);
  return true;
}

bool JsonCheck::IntValue(const Json& j, const std::string& path, long long lo, long long hi, int& out) {
  if (!ok()) return false;
  const std::string expected = fmt::format("a whole number from {} to {}", lo, hi);
  // The JSON type decides, not the value: 3.0 is stored as a float and is refused even though it
  // is whole.
  if (!j.is_number_integer()) return Fail(path, expected, &j);
  // A large unsigned value must not wrap into range (4294967297 is not 1).
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return Fail(path, expected, &j);
  const long long v = j.get<long long>();
  if (v < lo || v > hi) return Fail(path, expected, &j);
  // The cast keeps the value only while `lo` and `hi` themselves fit an int.
  out = static_cast<int>(v);
  return true;
}

bool JsonCheck::Number(const Json& parent, const std::string& path, const char* key, double lo, double hi, float& out,
                       bool required) {
  const Json* j = Get(parent, path, key, required);
  // True for an absent optional key, false when Get has failed or an earlier read had.
  if (!j) return ok();
  return NumberValue(*j, Key(path, key), lo, hi, out);
}

bool JsonCheck::Int(const Json& parent, const std::string& path, const char* key, long long lo, long long hi, int& out,
                    bool required) {
  const Json* j = Get(parent, path, key, required);
  if (!j) return ok();
  return IntValue(*j, Key(path, key), lo, hi, out);
}

bool JsonCheck::Text(const Json& parent, const std::string& path, const char* key, std::size_t minLength,
                     std::size_t maxLength, std::string& out, bool required) {
  const Json* j = Get(parent, path, key, required);
  if (!j) return ok();
  const std::string expected = fmt::format("a text of {} to {} characters", minLength, maxLength);
  if (!j->is_string()) return Fail(Key(path, key), expected, j);
  const std::string& s = j->get_ref<const std::string&>();
  // Lengths are counted in bytes of UTF-8, so "é" uses up two.
  if (s.size() < minLength || s.size() > maxLength || !ValidUtf8(s)) return Fail(Key(path, key), expected, j);
  out = s;
  return true;
}

bool JsonCheck::OneOf(const Json& parent, const std::string& path, const char* key,
                      const std::vector<std::string>& choices, std::string& out, bool required) {
  const Json* j = Get(parent, path, key, required);
  if (!j) return ok();
  // The quoted list is only for the message, such as one of "left", "right". Matching is exact,
  // including case.
  std::string names;
  for (const std::string& c : choices) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", c);
  if (j->is_string())
    for (const std::string& c : choices)
      if (j->get_ref<const std::string&>() == c) {
        out = c;
        return true;
      }
  return Fail(Key(path, key), "one of " + names, j);
}

}  // namespace cr
