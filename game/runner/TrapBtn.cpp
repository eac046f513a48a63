/*
 * Switches a trap off when the runner's body reaches its button.
 */
#include "game/runner/TrapBtn.h"

#include "engine/physics/Collider.h"

namespace cr {

void TrapBtn::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Trap->SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace cr
