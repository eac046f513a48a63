#pragma once
// The report of the plain headless run (`cardrunner --headless --stages N`): one line per stage as
// its result screen comes up — stage, map, card line, level reached, copies earned, the stage's game
// time (from the stage's scene load to the result screen, the three-second ending included) and the
// wall time it took to compute — and, after the N-th stage (or when the run stops short), a summary
// with the speed-up over real time.
//
// It watches the game from the front-end as a spectator: it reads the live GameManager, UIManager
// and CardManager once a frame and changes nothing. The launcher holds it when the run asks for it
// (Launcher::ReportStages); scripts and the window do not.
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace cr {

class GameManager;

class StagesReport {
 public:
  struct Stage {
    int stage = 0;
    int map = 0;
    std::string mapName;
    int line = 0;
    std::string lineName;
    int level = 0;
    std::string screen;
    int copies = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
  };

  StagesReport(std::ostream& out, int stages);

  // Once a frame (at its start): notices a new stage and its result screen.
  void Observe();
  // Prints the summary, once.
  void Finish();
  const std::vector<Stage>& stages() const { return done_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Print(const Stage& s) const;

  std::ostream& out_;
  int target_;
  bool finished_ = false;
  Clock::time_point runWallStart_;
  double runGameStart_ = -1;

  Ref<GameManager> stageOwner_;  // the GameManager of the stage being played
  bool reported_ = false;        // its result screen was reported
  std::vector<std::vector<int>> amountsAtStart_;
  double gameStart_ = 0;
  Clock::time_point wallStart_;
  std::vector<Stage> done_;
};

}  // namespace cr
