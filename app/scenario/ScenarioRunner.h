#pragma once
// Runs a scenario script (grammar: ScenarioParser.h, conditions: Condition.h) on the headless
// front-end and reports, line by line, what did not hold.
//
// The whole script is parsed first; a script with lines that do not parse is not run (each such
// line is reported). Commands before the first one that advances time set up the launch; the game
// launches into the loading scene at the first run or until (tap, drag, pinch, pause, resume, set
// and screenshot launch it too when it is not running yet). A failed line is reported and the
// script goes on with the next one.
//
// Output, in order:
//   FILE:LINE: error: MESSAGE                        a line that does not parse
//   FILE:LINE: expect CONDITION — found WHAT         an expectation that did not hold
//   FILE:LINE: until CONDITION — not within 10s, found WHAT
//   FILE:LINE: COMMAND — WHY                         a command that could not be carried out
//   the text of each dump
//   FILE: ok (N checks) | FILE: FAILED (F failed, N checks) | FILE: not run: N lines did not parse
// Exit code: 0 when every line held, 1 otherwise, 2 when the save store cannot be opened.
//
// Determinism: frames are exactly 1/60 s and nothing reads the clock; the log ring is cleared when
// the run starts, so the same script and seed give the same output, `dump log` included. Without
// --seed or a `seed` line the seed is 0; the network starts on unless --offline.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/Launcher.h"

namespace cr {

struct ScenarioResult {
  int exitCode = 0;
  std::string output;
  int failures = 0;  // failed lines (parse errors included)
  int checks = 0;    // expect and until lines run
};

class ScenarioRunner {
 public:
  // `fileName` prefixes every report line. `sink`, when given, also receives the output as it is
  // produced (the executable streams it to stdout).
  ScenarioRunner(LaunchOptions options, std::string fileName = "script",
                 std::function<void(std::string_view)> sink = {});
  ~ScenarioRunner();

  // Content the launches register instead of the game's (see Launcher::SetContent).
  void SetContent(std::function<void()> registerContent) { content_ = std::move(registerContent); }

  ScenarioResult Run(std::string_view scriptText);

 private:
  struct State;
  LaunchOptions options_;
  std::string fileName_;
  std::function<void(std::string_view)> sink_;
  std::function<void()> content_;
};

}  // namespace cr
