/*
 * Raises the jump flag on the runner and on the pad above this trigger, then lets a routine lower
 * both.
 */
#include "game/runner/Jump.h"

#include "engine/input/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"

namespace cr {

void Jump::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Ref<Player> runner = RunnerOf(other.gameObject());
  Transform* pad = transform().parent();
  Ref<Animator> padAnim = pad ? pad->gameObject().GetComponent<Animator>() : nullptr;
  Ref<Animator> runnerAnim = runner->anim;
  runnerAnim->SetBool("Jump", true);
  padAnim->SetBool("Jump", true);
  // Both animators are handed over, so the flags are cleared on the same pair that had them set,
  // without a second lookup.
  StartCoroutine(SetFalse(runnerAnim, padAnim));
}

Routine Jump::SetFalse(Ref<Animator> runnerAnim, Ref<Animator> padAnim) {
  Haptics::LightImpact();
  co_await WaitForSecondsRealtime{0.1f};
  runnerAnim->SetBool("Jump", false);
  padAnim->SetBool("Jump", false);
}

}  // namespace cr
