/*
 * Flips the pause panel's own active flag, if a panel exists.
 */
#include "content/StagePause.h"

namespace cr {

bool StagePause::Toggle() {
  GameObject* p = panel.get();
  if (!p) return false;
  p->SetActive(!p->activeSelf());
  return true;
}

}  // namespace cr
