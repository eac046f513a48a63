#include "game/runner/Gem.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"

namespace cr {

namespace {
constexpr int kMeshChild = 0;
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
  co_await StartCoroutine(PlayFeedback(RunnerOf(*body), {&Player::moneySound, &Player::goodParticle}));
  Destroy(gameObject());
}

}  // namespace cr
