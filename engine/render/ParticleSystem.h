#pragma once
// A burst effect. Play() records the moment (Time::time) for the renderer to draw `burstCount`
// particles of `startColor` spreading over `duration` seconds; the system is playing until then (or
// forever when `loop`) or until Stop(). With `playOnAwake` (the default) the system plays each time
// its object becomes active, so switching an effect object on shows its burst. Whether the object
// is active is the game's business (it toggles the object); an inactive system is not drawn.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class ParticleSystem : public Component {
  CR_COMPONENT(ParticleSystem)
  ParticleSystem() = default;

  Color startColor;
  int burstCount = 30;
  float duration = 1;
  float startSpeed = 5;  // world units per second
  float startSize = 0.2f;
  bool loop = false;
  bool playOnAwake = true;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Time::time of the last Play(), or -1.
  double playStartTime() const { return playedAt_; }
  // Seconds since the last Play() (0 when never played).
  float elapsed() const;
  int playCount() const { return playCount_; }

  void OnEnable() override;

  static void DeclareFields(Fields<ParticleSystem>& f) {
    CR_FIELD(f, startColor);
    CR_FIELD(f, burstCount);
    CR_FIELD(f, duration);
    CR_FIELD(f, loop);
    CR_FIELD(f, playOnAwake);
  }

 private:
  bool playing_ = false;
  double playedAt_ = -1;
  int playCount_ = 0;
};

}  // namespace cr
