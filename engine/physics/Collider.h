#pragma once
// Axis-aligned box volume of an object: a trigger reports overlaps; a solid one (not a trigger, with
// no rigid body) also stops non-kinematic bodies (see Rigidbody). `center` and `size` are in the
// object's local space; the world box (bounds()) encloses the 8 transformed corners, so a rotated
// collider is tested conservatively. A collider counts while it is enabled and its object is
// active in the hierarchy; it belongs to the rigid body on its object or the nearest ancestor.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace cr {

class Rigidbody;
template <typename T>
class Fields;

struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  // Touching faces count as an overlap.
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  bool Contains(Vector3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
};

class Collider : public Component {
  CR_COMPONENT(Collider)
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;
  // Sliding friction of a solid collider's top for the bodies resting on it (as Physics::groundFriction).
  float friction = 0.6f;

  // The rigid body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World box; recomputed only when the transform, center or size changed.
  const Bounds& bounds() const;
  // Registered with the physics world (enabled and active).
  bool registered() const { return physicsSlot_ >= 0; }

  // Enter and leave the physics world's lists (PhysicsRegistry).
  void OnEnable() override;
  void OnDisable() override;
  // The physics step, put into the frame with the first collider; defined with the step.
  const FrameModule* FrameModuleNeeded() const override;

  static void DeclareFields(Fields<Collider>& f);

 private:
  friend class Physics;
  friend struct PhysicsInternals;
  void Leave();
  mutable Bounds bounds_;
  mutable std::uint64_t boundsVersion_ = 0;
  mutable Vector3 boundsCenter_{0, 0, 0};
  mutable Vector3 boundsSize_{-1, -1, -1};
  mutable Rigidbody* body_ = nullptr;
  mutable std::uint64_t bodyGeneration_ = 0;
  mutable std::uint64_t bodyVersion_ = 0;
  std::uint64_t serial_ = 0;  // stable order of pairs
  int physicsSlot_ = -1;
};

}  // namespace cr
