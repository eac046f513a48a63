#pragma once
// One parsed line of a scenario script. Which fields are set depends on the kind (see
// ScenarioParser.h for the grammar).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options/AdsSetting.h"
#include "app/options/BotSetting.h"
#include "app/options/Duration.h"
#include "app/options/PlatformSetting.h"
#include "app/options/ScreenSize.h"
#include "app/scenario/Condition.h"

namespace cr {

struct ScenarioCommand {
  enum class Kind {
    Reset,
    Seed,
    Random,
    SaveSet,
    Ads,
    Platform,
    Push,
    Network,
    Run,
    Until,
    Tap,
    Drag,
    Pinch,
    Pause,
    Resume,
    Relaunch,
    Autopilot,
    Bot,
    Set,
    Mark,
    Expect,
    Screenshot,
    Size,
    Dump,
  };
  enum class SaveType { Int, Bool, Float, JsonValue };

  Kind kind = Kind::Mark;
  int line = 0;
  std::string source;  // the line as written, without its comment

  std::uint64_t seed = 0;      // seed
  std::vector<double> values;  // random
  SaveType saveType = SaveType::Int;
  std::string key;        // save-set: the key; set: the field path; tap: the object; screenshot: the
                          // file; dump: save, log or tree; bot: its words
  nlohmann::json value;   // save-set, set
  AdsSetting ads;         // ads
  PlatformSetting platform;  // consent, review, analytics, social
  // push: a push message from `pushFrom`, with a notification (`pushTitle`, `pushBody`) when set
  std::string pushFrom, pushTitle, pushBody;
  bool pushNotification = false;
  bool on = false;        // network, autopilot
  Duration duration;      // run; until (within); drag and pinch (over)
  Condition condition;    // until, expect
  double dx = 0, dy = 0;  // drag
  double factor = 1;      // pinch
  ScreenSize size;        // size
};

}  // namespace cr
