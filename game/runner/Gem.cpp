#include "game/runner/Gem.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"

namespace cr {

namespace {
constexpr int kMeshChild = 0;

// The runner is the Player on the parent of the body that entered.
Ref<Player> RunnerOf(const Ref<GameObject>& body) {
  Transform* parent = body ? body->transform().parent() : nullptr;
  return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}
}  // namespace

void Gem::OnTriggerEnter(Collider& other) {
  if (taken_ || !other.CompareTag("Player")) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  taken_ = true;
  gm->gemCount += kValue;
  StartCoroutine(GoodEffect(Ref<GameObject>(&other.gameObject())));
}

Routine Gem::GoodEffect(Ref<GameObject> body) {
  if (auto* mesh = transform().GetChild(kMeshChild).gameObject().GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
  Ref<Player> runner = RunnerOf(body);
  runner->anim->SetBool("Evolution", true);
  runner->audio->clip = runner->moneySound;
  runner->audio->Play();
  runner->goodParticle->gameObject().SetActive(true);
  Haptics::LightImpact();
  co_await WaitForSecondsRealtime{0.1f};
  runner->anim->SetBool("Evolution", false);
  co_await WaitForSecondsRealtime{0.9f};
  runner->goodParticle->gameObject().SetActive(false);
  Destroy(gameObject());
}

}  // namespace cr
