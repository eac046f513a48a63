/*
 * Works out, from an animator's flags and the time, the matrix that shifts its object for drawing.
 * WorldOffset starts from the identity and multiplies in a motion for each active flag, so several
 * can show at once. Jump and Evolution are short motions timed by SinceRise; the other flags hold
 * a pose while set. Nothing is stored between calls, so the same flags, transform and time give
 * the same matrix.
 */
#include "app/render/AnimatorPose.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Animator.h"
#include "engine/scene/Transform.h"

namespace cr {

namespace {

// Matches "pad" anywhere in the controller's name, in any case: "JumpPad" does.
bool IsJumpPad(const Animator& a) {
  std::string c;
  for (char ch : a.controller) c.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return c.find("pad") != std::string::npos;
}

}  // namespace

double AnimatorPose::SinceRise(const Animator& animator, const char* flag, double now) {
  const auto& params = animator.parameters();
  const auto it = params.find(flag);
  if (it == params.end() || it->second.changedAt < 0) return -1;
  const double since = now - it->second.changedAt;
  // Away from its default, the flag last changed when it rose. Back at it, the last change was the
  // fall, so a fall 0.05 s ago counts as a rise 0.15 s ago.
  if (it->second.value != it->second.defaultValue) return since;
  return since + kPulse;
}

Matrix4 AnimatorPose::WorldOffset(const Animator& animator, const Transform& at, double now) {
  constexpr float kPi = std::numbers::pi_v<float>;
  Matrix4 m(1.0f);
  if (!animator.isActiveAndEnabled()) return m;
  const Vector3 origin = at.position();
  const Vector3 up = at.up();
  bool moved = false;

  if (const double t = SinceRise(animator, "Jump", now); t >= 0) {
    if (IsJumpPad(animator)) {
      // The pad springs up along its own up axis and settles.
      if (t < 0.3) {
        // The stretch peaks at 1.5 after 0.15 s and is back to 1 at 0.3 s, so the end shows no
        // jerk. The product below acts from right to left: origin to zero, into the pad's own
        // axes, stretch y, then back.
        const float s = 1 + 0.5f * std::sin(kPi * static_cast<float>(t / 0.3));
        m = glm::translate(m, origin);
        m = m * glm::mat4_cast(at.rotation()) * glm::scale(Matrix4(1.0f), Vector3(1, s, 1)) *
            glm::mat4_cast(glm::inverse(at.rotation()));
        m = glm::translate(m, -origin);
        moved = true;
      }
    } else if (t < kHopSeconds) {
      const float h = kHopHeight * std::sin(kPi * static_cast<float>(t / kHopSeconds));
      m = glm::translate(Matrix4(1.0f), Vector3(0, h, 0)) * m;
      moved = true;
    }
  }
  if (const double t = SinceRise(animator, "Evolution", now); t >= 0 && t < kSwellSeconds) {
    const float s = 1 + kSwellScale * std::sin(kPi * static_cast<float>(t / kSwellSeconds));
    Matrix4 swell = glm::translate(Matrix4(1.0f), origin) * glm::scale(Matrix4(1.0f), Vector3(s)) *
                    glm::translate(Matrix4(1.0f), -origin);
    // On the right, so the swell acts before the hop and doesn't scale its height.
    m = m * swell;
    moved = true;
  }
  const auto& params = animator.parameters();
  if (auto it = params.find("Final"); it != params.end() && it->second.value && it->second.changedAt >= 0) {
    const float t = static_cast<float>(now - it->second.changedAt);
    // The abs makes a hop every 0.6 s, while the sway takes 2.4 s to swing both ways and return.
    const float hop = 0.8f * std::abs(std::sin(kPi * t / 0.6f));
    const float sway = 12.0f * std::sin(kPi * t / 1.2f);
    Matrix4 pose = glm::translate(Matrix4(1.0f), origin + Vector3(0, hop, 0)) *
                   glm::rotate(Matrix4(1.0f), glm::radians(sway), up) * glm::translate(Matrix4(1.0f), -origin);
    m = m * pose;
    moved = true;
  }
  // The trade's arms and buttons: poses held while their flag is set, eased in from its rise.
  auto held = [&](const char* flag) -> float {
    const auto f = params.find(flag);
    // Once the flag falls this gives -1, so the pose ends at once with no easing out.
    if (f == params.end() || !f->second.value || f->second.changedAt < 0) return -1;
    return static_cast<float>(now - f->second.changedAt);
  };
  auto ease = [](float t) {
    const float x = math::Clamp01(t / static_cast<float>(kReachSeconds));
    // Flat at both ends; half the time, x = 0.5, gives half the reach.
    return x * x * (3 - 2 * x);
  };
  const Vector3 forward = at.forward();
  if (const float t = held("isDeal"); t >= 0) {
    m = glm::translate(Matrix4(1.0f), (forward * kReach + Vector3(0, -0.4f, 0)) * ease(t)) * m;
    moved = true;
  }
  if (const float t = held("isNego"); t >= 0) {
    const float e = ease(t);
    const float rock = 24.0f * std::sin(2 * kPi * 2.5f * t) * e;
    Matrix4 pose = glm::translate(Matrix4(1.0f), origin + Vector3(0, 0.9f * e, 0) + forward * (1.2f * e)) *
                   glm::rotate(Matrix4(1.0f), glm::radians(rock), forward) * glm::translate(Matrix4(1.0f), -origin);
    m = pose * m;
    moved = true;
  }
  if (const float t = held("isDeny"); t >= 0) {
    const float e = ease(t);
    const Vector3 shake = at.right() * (0.6f * std::sin(2 * kPi * 5.0f * t) * e);
    m = glm::translate(Matrix4(1.0f), Vector3(0, 2.8f * e, 0) - forward * (1.4f * e) + shake) * m;
    moved = true;
  }
  if (const float t = held("Push"); t >= 0) {
    // Goes down evenly: after 0.04 s e is 0.5, which is 0.15 units.
    const float e = math::Clamp01(t / 0.08f);
    m = glm::translate(Matrix4(1.0f), -up * (kPushDepth * e)) * m;
    moved = true;
  }
  return moved ? m : Matrix4(1.0f);
}

}  // namespace cr
