#pragma once
// Reads a scenario script: one command a line, `#` starts a comment, blank lines are skipped.
//
//   reset                              empty the save store (then relaunch if the game runs)
//   seed N                             seed the random generator
//   random V ...                       the next draws of Random return these values
//   save-set KEY TYPE VALUE            TYPE int | bool | float | json (JSON: the rest of the line)
//   ads FORMAT OUTCOME,...             the simulated ad network from now on (see AdsSetting.h)
//   consent | review | analytics | social SETTING ...
//                                      a simulated platform service from now on (see PlatformSetting.h)
//   push SENDER [TITLE BODY]           a push message arrives (with a notification when TITLE and BODY are given)
//   network on | off                   reachability
//   run DURATION                       advance the game
//   until CONDITION [within DURATION]  advance until it holds (default within 10s)
//   tap NAME                           press an on-screen element through the event system, or a
//                                      choice of the service dialog up ("ConsentForm/Consent")
//   drag DX DY [over DURATION]         one finger from the screen centre, pixels, +y up (default 0.2s)
//   pinch FACTOR [over DURATION]       two fingers around the centre, apart (> 1) or together (default 0.2s)
//   pause | resume                     application pause and resume
//   relaunch                           quit and launch again on the same store
//   autopilot on | off                 the bot plays
//   bot WORD ...                       how it plays: idle|casual|best, trade-every=K, ads-taken=none|some|all
//   set PATH = VALUE                   write a field through the field registry
//   mark                               start a new window for log conditions
//   expect CONDITION                   fail this line unless it holds now
//   screenshot FILE                    render the current frame to a PNG
//   dump save | log | tree             print the store, the log since launch, the object tree
//   dump CLASS                         print the fields of a class with an instance ("dump GameManager")
// Durations: 2s, 250ms, 30f. Conditions: Condition.h. Values: ScriptValue.h.
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/ScenarioCommand.h"

namespace cr {

struct ScriptError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScenarioCommand> commands;
  std::vector<ScriptError> errors;  // every line that did not parse, in line order
};

class ScenarioParser {
 public:
  static ParsedScript Parse(std::string_view text);
  // One line; false with `error` when it does not parse. A blank or comment line gives
  // `empty` true and no command.
  static bool ParseLine(std::string_view line, int lineNumber, ScenarioCommand& out, bool& empty, std::string& error);
};

}  // namespace cr
