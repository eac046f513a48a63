#pragma once
// The presses of the trade's answer buttons. A press sets the button's "Push" flag and the matching
// flag of the pressing side's arm ("isDeny", "isNego" or "isDeal", by the button object's name
// "Deny", "Nego" or "Deal"; any other name moves no arm); one real-time second later both animators
// are reset, and if both sides then stand at Deal the end of the trade starts, on this component
// (the controller runs it once per trade). A second press within that second starts a second reset.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

namespace cr {

class AnimManager : public MonoBehaviour {
  CR_COMPONENT(AnimManager)
  AnimManager() = default;
  AnimManager(const AnimManager&) = default;

  static constexpr float kPressSeconds = 1;  // real time

  Ref<Animator> PlayerArm;
  Ref<Animator> EnemyArm;
  std::vector<Ref<Animator>> PlayerBtns;
  std::vector<Ref<Animator>> EnemyBtns;

  void PlayerButtonPush(Animator& anim);
  void EnemyButtonPush(Animator& anim);
  Routine AnimInit(Ref<Animator> arm, Ref<Animator> btn);

  static void DeclareFields(Fields<AnimManager>& f) {
    CR_FIELD(f, PlayerArm);
    CR_FIELD(f, EnemyArm);
    CR_FIELD(f, PlayerBtns);
    CR_FIELD(f, EnemyBtns);
  }

 private:
  void Push(const Ref<Animator>& arm, Animator& button);
};

}  // namespace cr
