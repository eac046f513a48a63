#pragma once
// The scene's music: a looping source ("Music", clip "music", which the window's mixer synthesises)
// that plays while the player's sound switch is on and the game is not paused (a full-screen ad,
// the window put away). Switching sound off in the settings stops it at once; on again, it starts
// over. Main thread; made by the scene builders.
#include "engine/render/AudioSource.h"
#include "engine/scene/Component.h"

namespace cr {

class BackgroundMusic : public MonoBehaviour {
  CR_COMPONENT(BackgroundMusic)
  BackgroundMusic() = default;
  BackgroundMusic(const BackgroundMusic&) = default;

  Ref<AudioSource> source;
  // Under the sounds, which play at full volume.
  static constexpr float kVolume = 0.8f;

  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // The music object with its source, under no parent.
  static BackgroundMusic& Create();

 private:
  void Follow();
  bool paused_ = false;
};

}  // namespace cr
