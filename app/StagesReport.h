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
// copies earned, and the trades.
//
// Every trade gets a line when its scene ends: the cards the player gave and won (with their values),
// how it ended (a deal, or denied by the player or by the rival) and the scam cards thrown.
//
// It watches the game as a spectator: it reads the live GameManager, UIManager, CardManager and
// TradeManager once a frame and changes nothing. Only the plain headless run makes one (not scripts, not the window).
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace cr {

class GameManager;
class TradeManager;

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

  struct Trade {
    int stage = 0;  // the stage it leads to, as the screen shows it
    int given = 0;
    int givenValue = 0;
    int won = 0;
    int wonValue = 0;
    bool playerScam = false;
    bool rivalScam = false;
    std::string ended;  // "a deal", "denied by the player", "denied by the rival", or "not finished"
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
  const std::vector<Trade>& trades() const { return trades_; }

  // "level 2+ screen" for EngindUI, "level 0-1 screen" for EndingUITwo: what a reader calls them.
  static std::string ScreenName(bool top);

 private:
  using Clock = std::chrono::steady_clock;
  void Print(const Stage& s) const;
  void Print(const Trade& t) const;
  // Follows the trade on the table (true while there is one) and reports it once its scene is gone.
  bool ObserveTrade(double now);
  void EndTrade();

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

  Ref<TradeManager> tradeOwner_;  // the controller of the trade on the table
  bool tradeOpen_ = false;        // a trade is followed and not yet reported
  Trade trade_;
  int scamIndex_ = -1;  // the player's scam card among the cards it threw
  double tradeGameStart_ = 0;
  Clock::time_point tradeWallStart_;
  std::vector<Trade> trades_;
};

}  // namespace cr
