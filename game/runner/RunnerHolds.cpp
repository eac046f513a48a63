/*
 * Saves the runner's two stop flags when the first hold is taken and writes them back when the
 * count returns to zero.
 */
#include "game/runner/RunnerHolds.h"

#include "game/runner/Player.h"

namespace cr {
namespace {

struct Hold {
  Ref<Player> runner;  // the runner the count belongs to; another scene's runner starts afresh
  int count = 0;
  bool wasStuck = false;
  bool wasInputStopped = false;
};

Hold& TheHold() {
  static Hold hold;
  return hold;
}

}  // namespace

int RunnerHolds::Count() {
  Hold& h = TheHold();
  return h.runner ? h.count : 0;
}

// Without a runner, holding stays false, so the holder can try again later.
void RunnerHolds::Take(bool& holding) {
  if (holding) return;
  Player* p = Player::Instance();
  if (!p) return;
  Hold& h = TheHold();
  if (h.runner.get() != p) h = Hold{p};
  if (h.count++ == 0) {
    h.wasStuck = p->IsStuck;
    h.wasInputStopped = p->InputStop;
    p->IsStuck = true;
    p->InputStop = true;
  }
  holding = true;
}

void RunnerHolds::Give(bool& holding) {
  if (!holding) return;
  // Cleared even if the runner is gone, leaving the holder free to take a new hold.
  holding = false;
  Hold& h = TheHold();
  Player* p = h.runner.get();
  if (!p || h.count == 0) return;
  if (--h.count == 0) {
    p->IsStuck = h.wasStuck;
    p->InputStop = h.wasInputStopped;
  }
}

}  // namespace cr
