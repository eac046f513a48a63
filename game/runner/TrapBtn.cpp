/*
 * Switches off the linked trap when the runner's body enters, reports it, then switches off the
 * button itself.
 */
#include "game/runner/TrapBtn.h"

#include "engine/physics/Collider.h"
#include "game/RunEvents.h"

namespace cr {

void TrapBtn::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Trap->SetActive(false);
  if (RunObserver* o = RunEvents::observer()) o->TrapDisarmed();
  gameObject().SetActive(false);
}

}  // namespace cr
