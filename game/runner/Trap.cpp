/*
 * Charges the current stage when the runner's body enters and plays the penalty feedback on the
 * runner, keeping no state between touches.
 */
#include "game/runner/Trap.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "game/RunEvents.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"
#include "game/runner/RunStage.h"

namespace cr {

void Trap::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  RunStage* stage = RunStage::Current();
  if (!stage) return;
  stage->AddGems(-kPenalty);
  // The observer gets the penalty as a positive 10, while the stage was given -10.
  if (RunObserver* o = RunEvents::observer()) o->TrapHit(kPenalty);
  StartCoroutine(BadEffect(Ref<GameObject>(&other.gameObject())));
}

Routine Trap::BadEffect(Ref<GameObject> body) {
  // A trap plays its particles and gives no haptic.
  return PlayFeedback(RunnerOf(*body), {&Player::downSound, &Player::badParticle, true, false});
}

}  // namespace cr
