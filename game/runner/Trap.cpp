#include "game/runner/Trap.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "game/flow/GameManager.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"

namespace cr {

void Trap::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->gemCount -= kPenalty;
  StartCoroutine(BadEffect(Ref<GameObject>(&other.gameObject())));
}

Routine Trap::BadEffect(Ref<GameObject> body) {
  // A trap plays its particles and gives no haptic.
  return PlayFeedback(RunnerOf(*body), {&Player::downSound, &Player::badParticle, true, false});
}

}  // namespace cr
