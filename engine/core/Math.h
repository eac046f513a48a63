#pragma once
// Vector and rotation types of the engine, on glm. Euler angles are in degrees and applied in
// Z-X-Y order (roll, then pitch, then yaw); angles read back are each normalised to [0, 360).
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cr {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

namespace math {

// Rotation from Euler angles in degrees, Z first, then X, then Y.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Euler angles in degrees of a rotation, the inverse of Euler(), each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// Rotation of `degrees` about `axis`.
Quaternion AngleAxis(float degrees, Vector3 axis);
// An angle in degrees brought into [0, 360).
float NormalizeAngle(float degrees);
// Rotation whose forward (+Z) looks along `forward`, with `up` as close to its up as possible.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));

inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};

template <typename T>
T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// A colour channel in [0, 1] as a byte, rounded to the nearest.
inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace math
}  // namespace cr
