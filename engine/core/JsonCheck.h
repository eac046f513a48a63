#pragma once
// Reads JSON from outside the program (content files, settings) against the shape the game
// expects: each read names the key's path, the kind of value and its range. The first mismatch is
// kept as "KEYPATH: expected WHAT, found VALUE" and every later read returns false, so a loader
// reads its whole shape and reports once. Nothing throws.
//
//   JsonCheck check;
//   check.Number(track, "track", "width", 1, 200, map.width);              // optional, keeps 40
//   check.Int(gate, "valueGates[3]", "value", -1000, 1000, g.value, JsonCheck::kRequired);
//   if (!check.ok()) error = check.error();
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cr {

class JsonCheck {
 public:
  using Json = nlohmann::json;
  static constexpr bool kRequired = true;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // parent[key], or nullptr when it is absent (an error when `required`) or parent is no object.
  const Json* Get(const Json& parent, const std::string& path, const char* key, bool required = false);
  // `j` (found at `path`) is an object / a list of `min` to `max` entries. A null `j` is an error.
  bool Object(const Json* j, const std::string& path);
  bool Array(const Json* j, const std::string& path, std::size_t min, std::size_t max);

  // parent[key] into `out`; an absent optional key leaves `out` as it was.
  bool Number(const Json& parent, const std::string& path, const char* key, double lo, double hi, float& out,
              bool required = false);
  bool Int(const Json& parent, const std::string& path, const char* key, long long lo, long long hi, int& out,
           bool required = false);
  bool Text(const Json& parent, const std::string& path, const char* key, std::size_t minLength,
            std::size_t maxLength, std::string& out, bool required = false);
  bool OneOf(const Json& parent, const std::string& path, const char* key, const std::vector<std::string>& choices,
             std::string& out, bool required = false);
  // The value itself (a list entry) rather than a key of an object.
  bool NumberValue(const Json& j, const std::string& path, double lo, double hi, float& out);
  bool IntValue(const Json& j, const std::string& path, long long lo, long long hi, int& out);

  // Records a mismatch of the caller's own (a cross-check such as a trap button's trap).
  bool Fail(const std::string& path, const std::string& expected, const Json* found);

  static std::string Key(const std::string& path, const char* key);
  static std::string Index(const std::string& path, std::size_t i);
  // A short picture of a value for messages ("\"left\"", "[1,2,...]", "nothing").
  static std::string Show(const Json* j);

 private:
  std::string error_;
};

}  // namespace cr
