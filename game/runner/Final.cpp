/*
 * Filters the trigger by tag and hands the body to the Ending coroutine, which stops and places
 * the runner before its wait and opens the result screen after it.
 */
#include "game/runner/Final.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"
#include "game/runner/RunStage.h"

namespace cr {

void Final::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  StartCoroutine(Ending(Ref<GameObject>(&other.gameObject())));
}

Routine Final::Ending(Ref<GameObject> body) {
  Ref<Player> runner = RunnerOf(*body);

  runner->audio->clip = runner->ClapSound;
  runner->audio->Play();
  runner->IsStart = false;
  runner->follower->follow = false;
  if (RunStage* stage = RunStage::Current()) stage->RunFinished();

  Transform& camera = runner->mainCamera->transform();
  // Detached before the runner is moved below; a camera still parented under the runner would be
  // carried along with it.
  camera.SetParent(nullptr);
  camera.SetPosition(camerapos->position());
  camera.SetRotation(camerapos->rotation());

  Transform& runnerTransform = runner->transform();
  runnerTransform.SetPosition(playerpos->position());
  runnerTransform.SetRotation(playerpos->rotation());

  runner->anim->SetBool("Final", true);
  for (const Ref<ParticleSystem>& confetti : confetties) confetti->gameObject().SetActive(true);

  co_await WaitForSecondsRealtime{kResultDelay};

  // Looked up again, not kept across the wait: the stage may have gone in those three seconds, and
  // then no screen opens.
  RunStage* stage = RunStage::Current();
  if (!stage) co_return;
  stage->ShowResultScreen(stage->CarriedLine().currentCardLevel >= kEngindUILevel);
}

}  // namespace cr
