/*
 * Runs the shared effect as one timed routine and finds the runner that a trigger body belongs to.
 */
#include "game/runner/Feedback.h"

#include "engine/input/Haptics.h"
#include "engine/scene/GameObject.h"

namespace cr {

Routine PlayFeedback(Ref<Player> runner, Feedback effect) {
  runner->anim->SetBool("Evolution", true);
  // The member pointers pick the clip and particle out of this runner, so one routine serves
  // callers with different sounds and particles.
  runner->audio->clip = (*runner).*effect.sound;
  runner->audio->Play();
  Ref<ParticleSystem> particle = (*runner).*effect.particle;
  particle->gameObject().SetActive(true);
  if (effect.playParticle) particle->Play();
  if (effect.haptic) Haptics::LightImpact();
  co_await WaitForSecondsRealtime{0.1f};
  runner->anim->SetBool("Evolution", false);
  co_await WaitForSecondsRealtime{0.9f};
  particle->gameObject().SetActive(false);
}

Ref<Player> RunnerOf(const GameObject& body) {
  const Transform* parent = body.transform().parent();
  return parent ? parent->gameObject().GetComponent<Player>() : nullptr;
}

}  // namespace cr
