#include "game/runner/Final.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"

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

  Transform& camera = runner->mainCamera->transform();
  camera.SetParent(nullptr);
  camera.SetPosition(camerapos->position());
  camera.SetRotation(camerapos->rotation());

  Transform& runnerTransform = runner->transform();
  runnerTransform.SetPosition(playerpos->position());
  runnerTransform.SetRotation(playerpos->rotation());

  runner->anim->SetBool("Final", true);
  for (const Ref<ParticleSystem>& confetti : confetties) confetti->gameObject().SetActive(true);

  co_await WaitForSecondsRealtime{kResultDelay};

  Ref<GameManager> gm = GameManager::Instance();
  Ref<UIManager> ui = gm->GetComponent<UIManager>();
  const bool reachedTop = gm->CarriedLine().currentCardLevel >= kEngindUILevel;
  (reachedTop ? ui->EngindUI : ui->EndingUITwo)->SetActive(true);
}

}  // namespace cr
