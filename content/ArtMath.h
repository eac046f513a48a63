#pragma once
// Shading helpers shared by the generated pictures (card faces, albums, the trading table).
#include <cmath>

#include "engine/core/Math.h"

namespace cr::art {

inline float Fract(float v) { return v - std::floor(v); }
// 0 at edge0, 1 at edge1, eased in between (either edge may be the larger).
inline float Smooth(float edge0, float edge1, float v) {
  const float t = math::Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}
inline Color Mix(Color a, Color b, float t) {
  t = math::Clamp01(t);
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace cr::art
