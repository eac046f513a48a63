#pragma once
// How the card pack moves: the pack model's animator flags played as motion of its parts, the way
// an animation controller would. Before "Open" the pack floats and sways; "Open" throws the lid
// off, lets the pack sink away behind a burst of light and brings the first card up, turning it
// from its back to its face; "Appear2" and "Appear3" move the card shown to one side and bring up
// the next. Each flag also plays its sound and a shower of sparkles. The parts' local poses are
// set every frame from the flags' times (Animator::LastChanged), so a picture taken at any moment
// shows what a player sees then. Sits on the root of the pack template (and so on every copy).
#include <memory>

#include "engine/render/Animator.h"
#include "engine/render/AudioClip.h"
#include "engine/render/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

namespace cr {

class CardPackMotion : public MonoBehaviour {
  CR_COMPONENT(CardPackMotion)
  CardPackMotion() = default;
  CardPackMotion(const CardPackMotion&) = default;

  Ref<Animator> anim;
  Ref<AudioSource> audio;
  std::shared_ptr<AudioClip> openSound;
  std::shared_ptr<AudioClip> appearSound;
  Ref<ParticleSystem> sparkles;
  Ref<Transform> body, lid, glow, burst;
  Ref<Transform> cards[3];  // the card slots, in the order they come up

  // Where a card ends up: the middle, then one side for each card after it.
  static constexpr float kShownZ = -1.5f;

  void LateUpdate() override;

  // The rotation of the angles last given to a part, kept while they stay the same (bit for bit):
  // once the pack is open and the cards have settled, most parts hold still.
  struct Turn {
    Vector3 degrees{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool known = false;
  };

 private:
  bool heard_[3] = {false, false, false};
  Turn bodyTurn_, lidTurn_, cardTurns_[3];
};

}  // namespace cr
