#pragma once
// The report of the plain headless run (`cardrunner --headless --stages N`), one consistent picture
// a player or a designer reads at a glance. One clock throughout: the headless loop's game time
// (ticks of 1/60 s, full-screen ads included), given as `clock`. Stages are numbered as the screen
// shows them ("Stage 1" is StageNum 0).
//
// As a stage's result screen comes up: one line with the stage, its map and card, the level
// reached, the copies earned, which result screen, the stage's game time (scene load to result
// screen, the three-second ending included) and the wall time it took to compute. Finish() prints
// the summary: stages played, game and wall time and the speed-up over real time, levels reached,
// copies earned.
//
// It watches the game as a spectator: it reads the live GameManager, UIManager and CardManager once
// a frame and changes nothing. Only the plain headless run makes one (not scripts, not the window).
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace cr {

class GameManager;

class StagesReport {
 public:
  struct Stage {
    int stage = 0;  // as the screen shows it, from 1
    int map = 0;    // from 1
    int maps = 0;
    std::string mapName;
    std::string lineName;
    int level = 0;
    std::string screen;
    int copies = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
  };

  StagesReport(std::ostream& out, int stages, std::function<double()> clock);

  // Once a frame (at its start): notices a new stage and its result screen.
  void Observe();
  // Prints the summary, once. `pausedSeconds`: game time spent under full-screen ads.
  void Finish(double pausedSeconds);
  bool complete() const { return static_cast<int>(done_.size()) >= target_; }
  const std::vector<Stage>& stages() const { return done_; }

  // "level 2+ screen" for EngindUI, "level 0-1 screen" for EndingUITwo: what a reader calls them.
  static std::string ScreenName(bool top);

 private:
  using Clock = std::chrono::steady_clock;
  void Print(const Stage& s) const;

  std::ostream& out_;
  int target_;
  std::function<double()> clock_;
  bool finished_ = false;
  Clock::time_point runWallStart_ = Clock::now();

  Ref<GameManager> stageOwner_;  // the GameManager of the stage being played
  bool reported_ = false;        // its result screen was reported
  std::vector<std::vector<int>> amountsAtStart_;
  double gameStart_ = 0;
  Clock::time_point wallStart_;
  std::vector<Stage> done_;
  double endGame_ = 0;  // when the last stage asked for was reported
  Clock::time_point endWall_;
};

}  // namespace cr
