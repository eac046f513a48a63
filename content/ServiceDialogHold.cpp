#include "content/ServiceDialogHold.h"

#include "game/runner/RunnerHolds.h"
#include "services/PlatformServices.h"

namespace cr {

void ServiceDialogHold::Update() {
  if (PlatformServices::dialog())
    RunnerHolds::Take(holding_);
  else
    RunnerHolds::Give(holding_);
}

void ServiceDialogHold::OnDisable() { RunnerHolds::Give(holding_); }

}  // namespace cr
