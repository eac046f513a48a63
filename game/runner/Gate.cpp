#include "game/runner/Gate.h"

#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ads/ADMob.h"
#include "game/flow/GameManager.h"
#include "game/runner/Player.h"

namespace cr {

namespace {
constexpr int kLabelChild = 0;
constexpr int kSlideshowChild = 1;
constexpr int kCardHolderChild = 4;  // of the runner's body

// The runner is the Player on the parent of the body that entered (nullptr on a wrong layout; the
// effect then stops at its first use with a logged missing reference).
Ref<Player> RunnerOf(const Ref<GameObject>& body) {
  Transform* parent = body ? body->transform().parent() : nullptr;
  return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}
}  // namespace

void Gate::Start() {
  if (isReward) {
    // The gate's own animation stays still until something turns it on.
    if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
    return;
  }
  text = transform().GetChild(kLabelChild).gameObject().GetComponent<TextMesh>();
  text->text = (isPositive ? "+" : "-") + std::to_string(textPoint);
}

SpriteRenderer* Gate::SlideshowPicture() const {
  const GameManager* gm = GameManager::Instance();
  // At stage 0 the map's first reward gate keeps its picture beside it, on the parent.
  const Transform* owner = (gm && gm->StageNum <= 0) ? transform().parent() : &transform();
  if (!owner) return nullptr;
  return owner->GetChild(kSlideshowChild).gameObject().GetComponent<SpriteRenderer>();
}

void Gate::Update() {
  timer += Time::deltaTime;
  if (!isReward || timer < changeImageTime) return;
  timer = 0;
  // An empty list has nothing to show; the picture the scene gave stays.
  if (actualImages.empty()) return;
  if (SpriteRenderer* picture = SlideshowPicture()) {
    picture->sprite = actualImages[static_cast<std::size_t>(index) % actualImages.size()];
  }
  index += 1;
}

void Gate::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  Ref<GameObject> body(&other.gameObject());

  if (isReward) {
    if (gm->StageNum <= 0) {
      ActualImage(*body);
      return;
    }
    ADMob* ads = ADMob::Instance();
    if (!ads) return;
    // The reward arrives frames later, possibly after a scene load: act only if the gate and the
    // body are still there.
    Ref<Gate> self(this);
    ads->AddMethodOnRewardAdComplete([self, body] {
      if (self && body) self->ActualImage(*body);
    });
    ads->ShowRewardedAd();
    return;
  }

  if (isPositive) {
    gm->gemCount += textPoint;
    StartCoroutine(GoodEffect(body));
  } else {
    gm->gemCount -= textPoint;
    StartCoroutine(BadEffect(body));
  }
}

void Gate::ActualImage(GameObject& body) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->isActualImage = true;
  CardDB& line = gm->CarriedLine();
  line.currentCardLevel = static_cast<int>(line.currentCardAmount.size()) - 1;
  gm->UpdateCardDisplay(body.transform().GetChild(kCardHolderChild));
  StartCoroutine(GoodEffect(Ref<GameObject>(&body)));
}

Routine Gate::GoodEffect(Ref<GameObject> body) {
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
}

Routine Gate::BadEffect(Ref<GameObject> body) {
  Ref<Player> runner = RunnerOf(body);
  runner->anim->SetBool("Evolution", true);
  runner->audio->clip = runner->downSound;
  runner->audio->Play();
  runner->badParticle->gameObject().SetActive(true);
  Haptics::LightImpact();
  co_await WaitForSecondsRealtime{0.1f};
  runner->anim->SetBool("Evolution", false);
  co_await WaitForSecondsRealtime{0.9f};
  runner->badParticle->gameObject().SetActive(false);
}

}  // namespace cr
