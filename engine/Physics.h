#pragma once
// Placeholder until colliders and rigid bodies land.
namespace cr {
class Collider;
class Physics {
 public:
  static void Step(float) {}
  static void Reset() {}
};
}  // namespace cr
