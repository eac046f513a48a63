#pragma once
// The runner's body language, on the runner: legs and arms swing in a run cycle whose pace follows
// the speed its follower runs at (standing still, they come to rest), the body bobs with each
// step, and the hands hold the card out in front over the head; once the finish sets the runner's
// "Final" flag the card goes up high in both hands. It moves only the look's own parts (limb pivots,
// the card holder), never the body that carries the trigger or the runner on its spline; the lean
// with the steering is the follower's rotation offset. Made by RunnerBuilder; runs after the
// runner has moved (LateUpdate).
#include "engine/core/Math.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace cr {

class RunnerPose : public MonoBehaviour {
  CR_COMPONENT(RunnerPose)
  RunnerPose() = default;
  RunnerPose(const RunnerPose&) = default;

  // World units of track per full cycle of the legs (two steps).
  static constexpr float kStride = 17;
  static constexpr float kLegSwing = 38;  // degrees either way at full pace
  static constexpr float kArmBob = 7;     // degrees the arms rock while they hold the card
  static constexpr float kBob = 0.25f;    // world units the body rises at each step
  static constexpr float kRaiseSeconds = 0.45f;

  Ref<Transform> leftLeg, rightLeg, leftArm, rightArm;  // pivots at the hips and shoulders
  Ref<Transform> upperBody;                             // torso, neck and head, bobbing together
  Ref<Transform> cardHolder;
  Ref<Animator> anim;
  Vector3 cardHeld{0, 7.2f, 1.5f};    // the holder's local place while running
  Vector3 cardRaised{0, 9.0f, 0.5f};  // ... and at the finish

  void LateUpdate() override;
  // The cycle's angle in radians (0 at rest), for tests.
  float phase() const { return phase_; }
  float pace() const { return pace_; }

 private:
  float phase_ = 0;
  float pace_ = 0;  // 0 standing .. 1 running at full speed
  float raise_ = 0;
};

}  // namespace cr
