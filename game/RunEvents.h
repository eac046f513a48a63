#pragma once
// What happens in a run, told to one watcher as it happens: the balance report of a headless run
// and tests listen here instead of reading the log. The game calls the watcher at the moment a
// thing happens; with none set (a player's game) each call is one test of a pointer. A watcher
// only listens: it changes nothing, draws no random number and saves nothing, so a run plays,
// logs and saves the same with one as without. Main thread only.
#include <vector>

#include "services/ads/AdTypes.h"

namespace cr {

// A card put on the trade table.
struct RunCard {
  bool special = false;  // an opponent line (false: a player line)
  int line = 0;
  int level = 0;
  int value = 0;
  bool scam = false;
};

enum class RunSide { Player, Rival };
enum class RunAnswer { Deny, Nego, Deal };
enum class RunTradeEnd { Deal, PlayerDeny, RivalDeny, FullTable };

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The runner's stage. Balance is the run's gem count.
  virtual void GemTaken(int /*value*/) {}
  virtual void TrapHit(int /*penalty*/) {}
  virtual void TrapDisarmed() {}
  virtual void GatePassed(int /*value*/) {}  // + or - as its label says
  virtual void RewardGate() {}               // the card went to its epic level
  virtual void LevelChanged(int /*from*/, int /*to*/) {}
  virtual void StageFinished(int /*level*/, int /*balance*/) {}
  // One copy of a card line's level added to the player's records by a stage's result.
  virtual void CopyPaid(int /*line*/, int /*level*/) {}
  // The card-pack bar after a stage's step (0 to 1; a full bar starts over at 0 and opens a pack),
  // and the cards a pack gave (player lines, by level).
  virtual void PackProgress(float /*value*/) {}
  virtual void PackCard(int /*line*/, int /*level*/) {}
  // A full-screen ad or the banner put on screen, and a full-screen ad closed.
  virtual void AdShown(AdFormat /*format*/) {}
  virtual void AdClosed(AdFormat /*format*/) {}
  // An answer at the trade table, and the trade's end with the cards each side had put down.
  virtual void TradeTurn(RunSide /*side*/, RunAnswer /*answer*/) {}
  virtual void TradeEnded(RunTradeEnd /*how*/, const std::vector<RunCard>& /*playerGave*/,
                          const std::vector<RunCard>& /*rivalGave*/) {}
};

class RunEvents {
 public:
  // The watcher, or nullptr. The one who sets it clears it before it goes.
  static RunObserver* observer() { return observer_; }
  static void SetObserver(RunObserver* observer) { observer_ = observer; }

 private:
  static inline RunObserver* observer_ = nullptr;
};

}  // namespace cr
