/*
 * Swaps the global time scale for 0 and back, with pausing_ pairing each save with one restore.
 */
#include "content/PausesGame.h"

#include "engine/core/Time.h"

namespace cr {

void PausesGame::OnEnable() {
  if (pausing_) return;
  saved_ = Time::timeScale;
  Time::timeScale = 0;
  pausing_ = true;
}

void PausesGame::OnDisable() {
  if (!pausing_) return;
  Time::timeScale = saved_;
  pausing_ = false;
}

}  // namespace cr
