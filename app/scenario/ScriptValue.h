#pragma once
// Values in scripts and how conditions compare them.
//
// A value token reads as: a quoted string -> string; true / false -> bool; null -> null; a number
// (42, -3, 2.5, 1e3, .5) -> number; a token starting with [ or { -> JSON; any other bare word ->
// that word as a string (so `TradeManager.PlayerCard = Card3` compares a reference by its name).
//
// Comparison: numbers compare by value whatever their kind (an int field equals 3.0); when either
// side is not an integer a relative tolerance of 1e-6 absorbs the float rounding of saved and
// reflected fields (a float 0.1 equals 0.1). Lists and records compare element by element with the
// same rule. `< > <= >=` need two numbers (or two strings, compared byte-wise).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/options/ScriptLexer.h"

namespace cr {

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

class ScriptValue {
 public:
  using Json = nlohmann::json;

  // False with `error` for a token that starts like JSON but is not.
  static bool FromToken(const ScriptToken& token, Json& out, std::string& error);

  static std::optional<CompareOp> ParseOp(std::string_view text);
  static const char* ToString(CompareOp op);

  static bool Equal(const Json& a, const Json& b);
  // False with `why` set when the two cannot be ordered.
  static bool Holds(const Json& found, CompareOp op, const Json& expected, std::string* why = nullptr);

  // A value as a message shows it: strings quoted, numbers shortest, JSON compact.
  static std::string Show(const Json& v);
};

}  // namespace cr
