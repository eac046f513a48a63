#pragma once
// The physics world: rigid bodies and box colliders of the live scenes.
//
// Step(dt), run by the frame loop once per fixed step after FixedUpdate:
//   1. moves non-kinematic bodies (gravity, forces, velocity) and applies MovePosition; a moved
//      body's box is pushed out of the solid static colliders it entered (through the face it came
//      through: a falling body lands on a box's top and rests there, carried along when the box
//      moves or turns), then kept above the ground plane when one is set;
//   2. tests overlaps of pairs where at least one side is a trigger and at least one side has a
//      rigid body (kinematic or not); two static colliders are never tested;
//   3. for every pair whose overlap began in this step, OnTriggerEnter on both sides (each side's
//      object, and its rigid body's object when that is another one), in a stable order. A pair
//      that stays overlapped reports nothing more; after it separates, a new overlap reports again.
// A collider that is disabled, deactivated or destroyed drops out of every overlap at once (so it
// enters again if it comes back still overlapping). Callbacks may destroy or deactivate anything.
//
// Static colliders are kept sorted along the axis in which their set is longest (a track); each
// dynamic collider looks up its range there. A static collider that moves is found all the same.
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"

namespace cr {

class Collider;
class Rigidbody;

class Physics {
 public:
  static void Step(float dt);
  // Forgets every body, collider, overlap and setting (Engine::Reset calls it).
  static void Reset();

  // A horizontal plane that non-kinematic bodies rest on (cards on a table). Off by default.
  static void SetGround(bool enabled, float y = 0);
  static bool groundEnabled();
  static float groundY();

  static inline Vector3 gravity{0, -9.81f, 0};
  // Sliding friction against the ground: horizontal speed falls by this × |gravity| per second.
  static inline float groundFriction = 0.6f;

  // Overlap starts reported since the last Reset (each counts once, for both sides).
  static std::uint64_t triggerEnterCount();
  static std::size_t colliderCount();
  static std::size_t bodyCount();
};

}  // namespace cr
