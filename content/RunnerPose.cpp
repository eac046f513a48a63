#include "content/RunnerPose.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Time.h"
#include "game/runner/Player.h"

namespace cr {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The rotation that turns a limb hanging along -Y to point along `dir` (local to the body).
Quaternion Reach(Vector3 dir) { return glm::rotation(Vector3(0, -1, 0), glm::normalize(dir)); }

Quaternion Swing(float degrees) { return glm::angleAxis(glm::radians(degrees), Vector3(1, 0, 0)); }

}  // namespace

void RunnerPose::LateUpdate() {
  const float dt = static_cast<float>(Time::deltaTime);
  // The pace the runner is made to run at (it moves on fixed steps, which a frame may have none
  // or two of, so what it moved in one frame would make the legs stutter).
  const Player* runner = GetComponent<Player>();
  const SplineFollower* follower = runner ? runner->follower.get() : nullptr;
  const float speed = follower && follower->follow && !follower->reachedEnd() ? follower->followSpeed : 0;
  const float target = math::Clamp01(speed / Player::kRunSpeed);
  pace_ += (target - pace_) * math::Clamp01(dt * 8);
  phase_ = std::fmod(phase_ + speed * dt / kStride * kTwoPi, kTwoPi);

  const bool final = anim && anim->GetBool("Final");
  raise_ = math::Clamp01(raise_ + (final ? dt : -dt) / kRaiseSeconds);
  const float up = raise_ * raise_ * (3 - 2 * raise_);

  const float s = std::sin(phase_);
  const float legs = kLegSwing * pace_ * s;
  if (leftLeg) leftLeg->SetLocalRotation(Swing(legs));
  if (rightLeg) rightLeg->SetLocalRotation(Swing(-legs));
  const float bob = kBob * pace_ * std::abs(std::cos(phase_));
  if (upperBody) upperBody->SetLocalPosition({0, bob, 0});

  const Vector3 card = glm::mix(cardHeld, cardRaised, up) + Vector3(0, bob, 0);
  if (cardHolder) cardHolder->SetLocalPosition(card);
  // Each hand on a lower corner of the card; the arms rock a little with the stride.
  const float rock = kArmBob * pace_ * s;
  for (int side = -1; side <= 1; side += 2) {
    Ref<Transform>& arm = side < 0 ? leftArm : rightArm;
    if (!arm) continue;
    const Vector3 shoulder = arm->localPosition() + Vector3(0, bob, 0);  // the arms hang on the upper body
    const Vector3 hand = card + Vector3(1.2f * static_cast<float>(side), -2.0f, -0.1f);
    arm->SetLocalRotation(Swing(rock * static_cast<float>(side)) * Reach(hand - shoulder));
  }
}

}  // namespace cr
