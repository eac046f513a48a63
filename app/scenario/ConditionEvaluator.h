#pragma once
// Tells whether a condition holds in the running game right now, and what was found instead when it
// does not (for the failure message). Reads only: the scene manager, the loaded objects, the save
// store installed in Services, the debug log ring and the field registry.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenario/Condition.h"

namespace cr {

class GameObject;
class SaveStore;

struct ConditionOutcome {
  bool held = false;
  std::string found;  // what the condition saw, in words ("scene \"GameScene\"", "12", ...)
};

class ConditionEvaluator {
 public:
  struct Context {
    bool launched = true;
    std::uint64_t logWindowStart = 0;  // log conditions look at lines after this sequence number
    bool windowFromMark = false;       // for the message: "since the last mark" or "since launch"
  };

  static ConditionOutcome Evaluate(const Condition& c, const Context& ctx);

  // Why an object is not active in the hierarchy: itself, or its nearest inactive ancestor.
  static std::string InactiveReason(const GameObject& go);

  // A saved value with its stored type (int, bool, float or JSON), or nullopt when the key is absent.
  static std::optional<nlohmann::json> SavedValue(const SaveStore& store, const std::string& key);
  // A saved value or a JSON path into one: "CardDB[0].currentCardAmount[2]", "CardDB.Count".
  // nullopt with `error` when the key is absent or the path leads nowhere.
  static std::optional<nlohmann::json> SavedPath(const SaveStore& store, const std::string& keyAndPath,
                                                 std::string& error);
};

}  // namespace cr
