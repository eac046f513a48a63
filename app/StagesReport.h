#pragma once
// The report of the plain headless run (`cardrunner --headless --stages N`), written for the person
// who started it. One clock throughout: the headless loop's game time (ticks of 1/60 s, full-screen
// ads included), given as `clock`. Stages are numbered as the screen shows them ("Stage 1" is
// StageNum 0) and levels are named as the cards show them (★, ★★, ★★★, EPIC).
//
// As a stage's result screen comes up, one line: "Stage 4 cleared with Dusk's card at ★★★, +3 copies".
// Every trade gets a line when its scene ends: how it ended (a deal, or denied by the player or by
// the rival), the cards given and won with their values, the scam cards thrown. Finish() prints the
// summary: stages played, game and wall time and the speed-up over real time, levels reached,
// copies earned, and the trades; and, for a stage that could not finish, why.
//
// With detail on (--verbose) each line also carries its game time, the map, which result screen
// showed, and the stage's game and wall time; the summary adds a stage's average.
//
// It keeps what the summary needs (sums and counts), not a record per stage, so a run of a million
// stages holds as much as a run of three. A caller that wants every stage (a file of them) listens
// with OnStage / OnTrade.
//
// It watches the game as a spectator: it reads the live GameManager, UIManager, CardManager and
// TradeManager once a frame and changes nothing. Only the plain headless run makes one (not
// scripts, not the window).
#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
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
    bool topScreen = false;  // the result screen of ★★★ and up (EngindUI), else EndingUITwo
    int copies = 0;
    double at = 0;  // game time of the result screen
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
    double at = 0;      // game time of its end
    double gameSeconds = 0;
    double wallSeconds = 0;
  };

  // Everything the summary says, summed as stages and trades end.
  struct Totals {
    int stages = 0;
    double gameSeconds = 0, wallSeconds = 0;
    int copies = 0;
    std::map<int, int> levels;  // level reached: stages
    int trades = 0, given = 0, won = 0;
    std::map<std::string, int> ends;  // how trades ended: trades
    void Add(const Stage& s);
    void Add(const Trade& t);
  };

  StagesReport(std::ostream& out, int stages, std::function<double()> clock);

  // Times, maps, screens and the scene loads in the lines too (--verbose).
  void SetDetail(bool on) { detail_ = on; }
  bool detail() const { return detail_; }
  // Called with each stage and trade as its line is printed.
  void OnStage(std::function<void(const Stage&)> listener) { onStage_ = std::move(listener); }
  void OnTrade(std::function<void(const Trade&)> listener) { onTrade_ = std::move(listener); }

  // Once a frame (at its start): notices a new stage and its result screen.
  void Observe();
  // Why the stage on screen cannot finish however long the run goes on (the network is switched
  // off for the whole run and the runner waits for it); empty while it can. The loop stops on it.
  std::string CannotFinish() const;
  // Prints the summary, once. `pausedSeconds`: game time spent under full-screen ads.
  void Finish(double pausedSeconds);
  bool complete() const { return totals_.stages >= target_; }
  const Totals& totals() const { return totals_; }

  // "the ★★★ result screen" for EngindUI, "the ★/★★ result screen" for EndingUITwo.
  static std::string ScreenName(bool top);
  // One stage's or one trade's line, without the line break.
  std::string Line(const Stage& s) const;
  std::string Line(const Trade& t) const;

 private:
  using Clock = std::chrono::steady_clock;
  // Follows the trade on the table (true while there is one) and reports it once its scene is gone.
  bool ObserveTrade(double now);
  void EndTrade();
  // Why the stage being played has not reached its result screen, as far as the screen shows.
  std::string WhyNotFinished() const;

  std::ostream& out_;
  int target_;
  std::function<double()> clock_;
  bool detail_ = false;
  std::function<void(const Stage&)> onStage_;
  std::function<void(const Trade&)> onTrade_;
  bool finished_ = false;
  Clock::time_point runWallStart_ = Clock::now();

  Ref<GameManager> stageOwner_;  // the GameManager of the stage being played
  bool reported_ = false;        // its result screen was reported
  std::vector<std::vector<int>> amountsAtStart_;
  double gameStart_ = 0;
  Clock::time_point wallStart_;
  Totals totals_;
  double endGame_ = 0;  // when the last stage asked for was reported
  Clock::time_point endWall_;

  Ref<TradeManager> tradeOwner_;  // the controller of the trade on the table
  bool tradeOpen_ = false;        // a trade is followed and not yet reported
  Trade trade_;
  int scamIndex_ = -1;  // the player's scam card among the cards it threw
  double tradeGameStart_ = 0;
  Clock::time_point tradeWallStart_;
};

}  // namespace cr
