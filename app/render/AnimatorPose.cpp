#include "app/render/AnimatorPose.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Transform.h"
#include "engine/render/Animator.h"

namespace cr {

namespace {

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
    m = m * swell;
    moved = true;
  }
  const auto& params = animator.parameters();
  if (auto it = params.find("Final"); it != params.end() && it->second.value && it->second.changedAt >= 0) {
    const float t = static_cast<float>(now - it->second.changedAt);
    const float hop = 0.8f * std::abs(std::sin(kPi * t / 0.6f));
    const float sway = 12.0f * std::sin(kPi * t / 1.2f);
    Matrix4 pose = glm::translate(Matrix4(1.0f), origin + Vector3(0, hop, 0)) *
                   glm::rotate(Matrix4(1.0f), glm::radians(sway), up) * glm::translate(Matrix4(1.0f), -origin);
    m = m * pose;
    moved = true;
  }
  return moved ? m : Matrix4(1.0f);
}

}  // namespace cr
