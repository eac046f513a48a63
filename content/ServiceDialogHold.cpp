#include "content/ServiceDialogHold.h"

#include "engine/core/Time.h"
#include "game/runner/RunnerHolds.h"
#include "services/PlatformServices.h"

namespace cr {

namespace {
double awaitUntil = -1;  // real time until which a dialog asked for is waited for
}  // namespace

void ServiceDialogHold::AwaitDialog(float seconds) { awaitUntil = Time::realtimeSinceStartup + seconds; }

void ServiceDialogHold::Update() {
  const bool up = PlatformServices::dialog().has_value();
  if (up) awaitUntil = -1;
  if (up || Time::realtimeSinceStartup < awaitUntil)
    RunnerHolds::Take(holding_);
  else
    RunnerHolds::Give(holding_);
}

void ServiceDialogHold::OnDisable() {
  awaitUntil = -1;  // the wait belongs to this scene's press
  RunnerHolds::Give(holding_);
}

}  // namespace cr
