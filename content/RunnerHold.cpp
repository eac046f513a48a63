/*
 * Ties one shared runner hold to this component being enabled, with holding_ marking its own
 * share.
 */
#include "content/RunnerHold.h"

#include "game/runner/RunnerHolds.h"

namespace cr {

int RunnerHold::holds() { return RunnerHolds::Count(); }

void RunnerHold::OnEnable() { RunnerHolds::Take(holding_); }

void RunnerHold::OnDisable() { RunnerHolds::Give(holding_); }

}  // namespace cr
