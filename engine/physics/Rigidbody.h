#pragma once
// A body that moves under physics. A non-kinematic body integrates each fixed step (gravity,
// accumulated forces, velocity), is stopped by solid static colliders (it lands on a box's top and
// rests there, sliding to a stop by that collider's friction, and goes along when the box moves or
// turns), and rests on the ground plane when one is set (Physics::SetGround); a kinematic body is
// moved only by its transform or MovePosition and ignores forces. Either kind makes its colliders
// (on its object and below) dynamic: they are tested against triggers.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace cr {

template <typename T>
class Fields;
class Collider;

enum class ForceMode {
  Force,           // mass-scaled, applied over the next step (N)
  Acceleration,    // applied over the next step, ignoring mass
  Impulse,         // mass-scaled, instant change of velocity
  VelocityChange,  // instant change of velocity, ignoring mass
};

class Rigidbody : public Component {
  CR_COMPONENT(Rigidbody)
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  Vector3 velocity{0, 0, 0};
  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1;

  // Ignored while kinematic (a kinematic body has no velocity of its own).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // Moves the body to `position` in the next fixed step (kinematic or not).
  void MovePosition(Vector3 position);
  Vector3 position() const;
  // Resting on the ground plane or on top of a solid collider after the last step.
  bool grounded() const { return grounded_; }
  // The solid collider whose top it rests on, or nullptr.
  Collider* support() const;
  // Registered with the physics world (enabled and active).
  bool registered() const { return physicsSlot_ >= 0; }

  // Enter and leave the physics world's lists (PhysicsRegistry).
  void OnEnable() override;
  void OnDisable() override;
  // The physics step, put into the frame with the first body; defined with the step.
  const FrameModule* FrameModuleNeeded() const override;

  static void DeclareFields(Fields<Rigidbody>& f);

 private:
  friend class Physics;
  friend struct PhysicsInternals;
  void Leave();
  Vector3 force_{0, 0, 0};  // acceleration to apply in the next step
  Vector3 moveTarget_{0, 0, 0};
  bool hasMoveTarget_ = false;
  bool grounded_ = false;
  bool onSolid_ = false;           // grounded on support_ (which may since have gone)
  Ref<Collider> support_;
  std::uint64_t supportVersion_ = 0;  // support_'s transform version when it came to rest there
  std::uint64_t restVersion_ = 0;     // transform version when it came to rest
  int physicsSlot_ = -1;
};

}  // namespace cr
