/*
 * Keeps a rigid body's place in the physics lists and stores the motion asked of it. OnEnable and
 * Leave hold physicsSlot_ equal to the body's index, or -1 when unlisted. AddForce and
 * MovePosition only change stored values; the transform is not moved here.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/scene/Transform.h"

namespace cr {

// Slot, pending force and resting state keep their defaults, so destroying an unregistered copy
// cannot remove the original's entry.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      velocity(other.velocity),
      isKinematic(other.isKinematic),
      useGravity(other.useGravity),
      mass(other.mass) {}

Rigidbody::~Rigidbody() { Leave(); }

void Rigidbody::OnEnable() {
  if (physicsSlot_ >= 0) return;
  PhysicsRegistry& r = PhysicsRegistry::Get();
  physicsSlot_ = static_cast<int>(r.bodies.size());
  r.bodies.push_back(this);
  ++r.bodyGeneration;
  r.changed = true;
}

void Rigidbody::OnDisable() { Leave(); }

void Rigidbody::Leave() {
  if (physicsSlot_ < 0) return;
  PhysicsRegistry& r = PhysicsRegistry::Get();
  const auto slot = static_cast<std::size_t>(physicsSlot_);
  // The last body fills the gap; if that is this body, it rewrites its own slot, so -1 must come
  // afterwards.
  r.bodies[slot] = r.bodies.back();
  r.bodies[slot]->physicsSlot_ = static_cast<int>(slot);
  r.bodies.pop_back();
  physicsSlot_ = -1;
  ++r.bodyGeneration;
  r.changed = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic) return;
  // Zero or negative mass makes Force and Impulse add nothing; mass 2 turns force 10 into 5.
  const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
  switch (mode) {
    case ForceMode::Force: force_ += force * invMass; break;
    case ForceMode::Acceleration: force_ += force; break;
    case ForceMode::Impulse: velocity += force * invMass; break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
  grounded_ = false;
}

void Rigidbody::MovePosition(Vector3 p) {
  moveTarget_ = p;
  hasMoveTarget_ = true;
}

Vector3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::DeclareFields(Fields<Rigidbody>& f) {
  f("velocity", &Rigidbody::velocity)("isKinematic", &Rigidbody::isKinematic)("useGravity", &Rigidbody::useGravity)(
      "mass", &Rigidbody::mass);
}

}  // namespace cr
