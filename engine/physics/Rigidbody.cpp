/*
 * Queues acceleration and a move target for the next physics step, changes velocity at once for
 * the instant force modes, and enters or leaves the physics world as the component is enabled or
 * disabled.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"

namespace cr {

// Queued force, move target, support and slot keep their defaults, so a copy starts unregistered.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      velocity(other.velocity),
      isKinematic(other.isKinematic),
      useGravity(other.useGravity),
      mass(other.mass) {}

Rigidbody::~Rigidbody() {
  if (physicsSlot_ >= 0) Physics::Unregister(*this);
}

void Rigidbody::OnEnable() { Physics::Register(*this); }
void Rigidbody::OnDisable() { Physics::Unregister(*this); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic) return;
  // A mass of zero or less gives 0, so Force and Impulse add nothing instead of dividing by zero.
  const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
  switch (mode) {
    // Calls add up: force 10 on mass 2 adds an acceleration of 5.
    case ForceMode::Force: force_ += force * invMass; break;
    case ForceMode::Acceleration: force_ += force; break;
    case ForceMode::Impulse: velocity += force * invMass; break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
  grounded_ = false;
}

void Rigidbody::MovePosition(Vector3 p) {
  // A later call before the step replaces the target.
  moveTarget_ = p;
  hasMoveTarget_ = true;
}

Collider* Rigidbody::support() const { return support_.get(); }

Vector3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::DeclareFields(Fields<Rigidbody>& f) {
  f("velocity", &Rigidbody::velocity)("isKinematic", &Rigidbody::isKinematic)("useGravity", &Rigidbody::useGravity)(
      "mass", &Rigidbody::mass);
}

}  // namespace cr
