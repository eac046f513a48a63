#pragma once
// The sounds of the trade table, played from what happens on it (the duel's components have no
// sounds of their own): a swish for every card that lands on the table, a click for every press of an
// answer button (either side's), a low fall when the trade ending screen opens, applause when the
// result screen opens. It only watches the controller and the scene's buttons and changes nothing.
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioClip.h"
#include "engine/render/AudioSource.h"
#include "engine/scene/Component.h"

namespace cr {

class TradeSounds : public MonoBehaviour {
  CR_COMPONENT(TradeSounds)
  TradeSounds() = default;
  TradeSounds(const TradeSounds&) = default;

  Ref<AudioSource> audio;
  std::shared_ptr<AudioClip> throwSound;
  std::shared_ptr<AudioClip> pressSound;
  std::shared_ptr<AudioClip> denySound;
  std::shared_ptr<AudioClip> dealSound;
  std::vector<Ref<Animator>> buttons;
  Ref<GameObject> denyScreen;
  Ref<GameObject> resultScreen;

  void Update() override;

  static void DeclareFields(Fields<TradeSounds>& f) {
    CR_FIELD(f, audio);
    CR_FIELD(f, buttons);
    CR_FIELD(f, denyScreen);
    CR_FIELD(f, resultScreen);
  }

 private:
  void Play(const std::shared_ptr<AudioClip>& clip);
  std::size_t cards_ = 0;
  std::vector<bool> pushed_;
  bool denyShown_ = false;
  bool resultShown_ = false;
};

}  // namespace cr
