#include "engine/core/Math.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>

namespace cr::math {

Quaternion Euler(Vector3 degrees) {
  const Vector3 r = glm::radians(degrees);
  // Z-X-Y: the vector is rolled about Z, pitched about X, then turned about Y.
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vector3 EulerAngles(const Quaternion& q) {
  const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
  return {NormalizeAngle(glm::degrees(pitch)), NormalizeAngle(glm::degrees(yaw)), NormalizeAngle(glm::degrees(roll))};
}

Quaternion AngleAxis(float degrees, Vector3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // fmod of a tiny negative number can land exactly on 360 after the addition.
  if (a >= 360.0f) a -= 360.0f;
  // Values within rounding distance of a full turn read as 0, as a designer expects.
  if (a > 359.9995f) a = 0.0f;
  return a;
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quaternion(1, 0, 0, 0);
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::quat_cast(m);
}

}  // namespace cr::math
