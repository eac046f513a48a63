#pragma once
// A condition of `expect` and `until`, parsed from its tokens:
//   scene NAME                    the active scene's name
//   active NAME                   the object exists and is active in the hierarchy
//   inactive NAME                 it exists and is not active in the hierarchy
//   absent NAME                   no such object in the loaded scenes
//   text NAME OP VALUE            its text label (Text, else TextMesh, else a child's); OP = or !=
//   save KEY[PATH] OP VALUE       a saved value, or a JSON path into a saved record
//                                 (`save CardDB[0].currentCardAmount[2] = 1`)
//   nosave KEY                    the key is not in the store
//   log TEXT / nolog TEXT         a log line containing TEXT since launch or the last `mark`
//   dialog NAME                   the service dialog up is NAME ("ConsentForm", "PrivacyOptionsForm",
//                                 "ReviewDialog"); `dialog none`: no dialog is up
//   PATH OP VALUE                 a field through the field registry (`GameManager.gemCount >= 20`,
//                                 `TradeManager.OpponentTradingCard.Count = 3`)
// OP is one of = != < > <= >= (`==` reads as `=`). NAME is an object name or a path of names
// ("EngindUI/Continue"); a name with blanks is quoted. Blanks around OP may be left out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options/ScriptLexer.h"
#include "app/scenario/ScriptValue.h"

namespace cr {

struct Condition {
  enum class Kind { Scene, Active, Inactive, Absent, Text, Save, NoSave, Log, NoLog, Dialog, Field };

  Kind kind = Kind::Field;
  std::string subject;  // scene or object name, key (with its path), text to look for, field path
  CompareOp op = CompareOp::Eq;
  nlohmann::json value;   // what the subject is compared with
  std::string valueText;  // the value token as written (a label compares as text: `text Gems = 15`)
  std::string source;     // the condition as written in the script

  // Parses `tokens` (the condition only) of `line`; false with `error`.
  static std::optional<Condition> Parse(const std::vector<ScriptToken>& tokens, std::string_view line,
                                        std::string& error);
};

// False with `error` when a [N] in a field or save path has more digits than any list can hold.
bool CheckPathIndices(std::string_view path, std::string& error);
// Splits the first operator glued to a word ("gemCount>=20" -> "gemCount", ">=", "20") unless an
// operator already stands alone.
std::vector<ScriptToken> SplitOperator(const std::vector<ScriptToken>& tokens);

}  // namespace cr
