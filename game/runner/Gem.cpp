/*
 * Pays out a gem once: the trigger callback marks it taken, credits the stage, then leaves hiding,
 * feedback and removal to a coroutine.
 */
#include "game/runner/Gem.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/RunEvents.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"
#include "game/runner/RunStage.h"

namespace cr {

void Gem::OnTriggerEnter(Collider& other) {
  if (taken_ || !other.CompareTag("Player")) return;
  RunStage* stage = RunStage::Current();
  if (!stage) return;
  // Set only once a stage is there to pay, so an entry without a stage leaves the gem still to be
  // taken.
  taken_ = true;
  stage->AddGems(kValue);
  if (RunObserver* o = RunEvents::observer()) o->GemTaken(kValue);
  StartCoroutine(GoodEffect(Ref<GameObject>(&other.gameObject())));
}

Routine Gem::GoodEffect(Ref<GameObject> body) {
  if (auto* mesh = ChildAt(transform(), kMeshChild).gameObject().GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
  co_await StartCoroutine(PlayFeedback(RunnerOf(*body), {&Player::moneySound, &Player::goodParticle}));
  Destroy(gameObject());
}

}  // namespace cr
