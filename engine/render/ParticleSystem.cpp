/*
 * Records when a burst was started and works out from Time::time whether it still runs.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"

namespace cr {

void ParticleSystem::Play() {
  playing_ = true;
  playedAt_ = Time::time;
  ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

// playing_ stays true after a burst runs out; the clock ends it: played at 5 with duration 1,
// false from 6.
bool ParticleSystem::isPlaying() const {
  if (!playing_) return false;
  return loop || Time::time - playedAt_ < static_cast<double>(duration);
}

float ParticleSystem::elapsed() const { return playedAt_ < 0 ? 0.0f : static_cast<float>(Time::time - playedAt_); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

}  // namespace cr
