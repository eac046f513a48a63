#include "game/runner/Gate.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "game/RunEvents.h"
#include "game/ads/ADMob.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"
#include "game/runner/RunStage.h"

namespace cr {

void Gate::Start() {
  if (isReward) {
    // The gate's own animation stays still until something turns it on.
    if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
    return;
  }
  text = ChildAt(transform(), kLabelChild).gameObject().GetComponent<TextMesh>();
  text->text = fmt::format("{}{}", isPositive ? '+' : '-', textPoint);
}

SpriteRenderer* Gate::SlideshowPicture() const {
  const RunStage* stage = RunStage::Current();
  // At stage 0 the map's first reward gate keeps its picture beside it, on the parent.
  const Transform* owner = (stage && stage->StageNumber() <= 0) ? transform().parent() : &transform();
  if (!owner) return nullptr;
  return ChildAt(*owner, kSlideshowChild).gameObject().GetComponent<SpriteRenderer>();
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
  RunStage* stage = RunStage::Current();
  if (!stage) return;
  Ref<GameObject> body(&other.gameObject());

  if (isReward) {
    if (stage->StageNumber() <= 0) {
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
    ads->ShowRewardedAd("Watch to make your card EPIC");
    return;
  }

  if (isPositive) {
    stage->AddGems(textPoint);
    if (RunObserver* o = RunEvents::observer()) o->GatePassed(textPoint);
    StartCoroutine(GoodEffect(body));
  } else {
    stage->AddGems(-textPoint);
    if (RunObserver* o = RunEvents::observer()) o->GatePassed(-textPoint);
    StartCoroutine(BadEffect(body));
  }
}

void Gate::ActualImage(GameObject& body) {
  RunStage* stage = RunStage::Current();
  if (!stage) return;
  CardDB& line = stage->CarriedLine();
  line.currentCardLevel = static_cast<int>(line.currentCardAmount.size()) - 1;
  if (RunObserver* o = RunEvents::observer()) o->RewardGate();
  stage->ShowActualImage(ChildAt(body.transform(), Player::kCardHolderChild));
  StartCoroutine(GoodEffect(Ref<GameObject>(&body)));
}

Routine Gate::GoodEffect(Ref<GameObject> body) {
  return PlayFeedback(RunnerOf(*body), {&Player::moneySound, &Player::goodParticle});
}

Routine Gate::BadEffect(Ref<GameObject> body) {
  return PlayFeedback(RunnerOf(*body), {&Player::downSound, &Player::badParticle});
}

}  // namespace cr
