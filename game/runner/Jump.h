#pragma once
// The trigger of a jump pad; it sits on a child of the pad, whose Animator (on the parent) has the
// flag "Jump". When the runner's body (tag "Player") enters, it sets "Jump" on the runner's and the
// pad's animators, plays a light haptic and clears both flags 0.1 real-time seconds later. How the
// jump looks is the animations' work.
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

namespace cr {

class Collider;

class Jump : public MonoBehaviour {
  CR_COMPONENT(Jump)
  Jump() = default;
  Jump(const Jump&) = default;

  void OnTriggerEnter(Collider& other) override;
  Routine SetFalse(Ref<Animator> runnerAnim, Ref<Animator> padAnim);

  static void DeclareFields(Fields<Jump>&) {}
};

}  // namespace cr
