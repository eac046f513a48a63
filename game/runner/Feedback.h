#pragma once
// The short feedback effect that the evolution step, the gates and the props share: the runner's
// "Evolution" flag goes on, a sound plays, a particle object is switched on (and played, where the
// effect asks for it), a light haptic (where asked); 0.1 real-time seconds later the flag goes off,
// 0.9 seconds after that the particle object goes off.
//
// It is a routine of the component that starts it (`StartCoroutine(PlayFeedback(...))`), so it
// stops with that component's object, as each effect's own sequence would.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/runner/Player.h"

namespace cr {

struct Feedback {
  std::shared_ptr<AudioClip> Player::*sound;
  Ref<ParticleSystem> Player::*particle;
  bool playParticle = false;  // call Play as well as switching the particle object on
  bool haptic = true;
};

Routine PlayFeedback(Ref<Player> runner, Feedback effect);

// The runner a body belongs to: the Player of the body's parent (empty on a wrong layout; the
// effect then stops at its first use with a logged missing reference).
Ref<Player> RunnerOf(const GameObject& body);

}  // namespace cr
