#include "game/runner/Trap.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"

namespace cr {

namespace {
// The runner is the Player on the parent of the body that entered.
Ref<Player> RunnerOf(const Ref<GameObject>& body) {
  Transform* parent = body ? body->transform().parent() : nullptr;
  return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}
}  // namespace

void Trap::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->gemCount -= kPenalty;
  StartCoroutine(BadEffect(Ref<GameObject>(&other.gameObject())));
}

Routine Trap::BadEffect(Ref<GameObject> body) {
  Ref<Player> runner = RunnerOf(body);
  runner->anim->SetBool("Evolution", true);
  runner->audio->clip = runner->downSound;
  runner->audio->Play();
  runner->badParticle->Play();
  runner->badParticle->gameObject().SetActive(true);
  co_await WaitForSecondsRealtime{0.1f};
  runner->anim->SetBool("Evolution", false);
  co_await WaitForSecondsRealtime{0.9f};
  runner->badParticle->gameObject().SetActive(false);
}

}  // namespace cr
