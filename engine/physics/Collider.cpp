#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace cr {

Collider::Collider(const Collider& other)
    : Component(other), center(other.center), size(other.size), isTrigger(other.isTrigger), friction(other.friction) {}

Collider::~Collider() { Leave(); }

void Collider::OnEnable() {
  if (physicsSlot_ >= 0) return;
  PhysicsRegistry& r = PhysicsRegistry::Get();
  if (serial_ == 0) serial_ = r.nextSerial++;
  physicsSlot_ = static_cast<int>(r.colliders.size());
  r.colliders.push_back(this);
  r.changed = true;
}

void Collider::OnDisable() { Leave(); }

void Collider::Leave() {
  if (physicsSlot_ < 0) return;
  PhysicsRegistry& r = PhysicsRegistry::Get();
  const auto slot = static_cast<std::size_t>(physicsSlot_);
  r.colliders[slot] = r.colliders.back();
  r.colliders[slot]->physicsSlot_ = static_cast<int>(slot);
  r.colliders.pop_back();
  physicsSlot_ = -1;
  r.changed = true;
  if (r.colliderLeft) r.colliderLeft(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Bodies coming or going bump the generation. A body on this object stays until then; one on an
  // ancestor (or none) may change with re-parenting, which shows as a new transform version.
  const std::uint64_t gen = PhysicsRegistry::Get().bodyGeneration;
  const bool own = body_ && &body_->gameObject() == &gameObject();
  if (gen == bodyGeneration_ && (own || gameObject().transform().version() == bodyVersion_)) return body_;
  body_ = nullptr;
  for (const Transform* t = &gameObject().transform(); t && !body_; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* b = dynamic_cast<Rigidbody*>(c.get()); b && b->registered()) {
        body_ = b;
        break;
      }
  bodyGeneration_ = gen;
  bodyVersion_ = gameObject().transform().version();
  return body_;
}

const Bounds& Collider::bounds() const {
  const Transform& t = gameObject().transform();
  const std::uint64_t ver = t.version();
  if (ver == boundsVersion_ && std::memcmp(&center, &boundsCenter_, sizeof(Vector3)) == 0 &&
      std::memcmp(&size, &boundsSize_, sizeof(Vector3)) == 0)
    return bounds_;
  const Matrix4& m = t.localToWorld();
  const Vector3 c = Vector3(m * Vector4(center, 1.0f));
  // World half-extents of a transformed box: |M| (abs of the linear part) times the half size.
  const Vector3 h = size * 0.5f;
  Vector3 e(0, 0, 0);
  for (int col = 0; col < 3; ++col) {
    const Vector3 axis = Vector3(m[col]) * h[col];
    e += glm::abs(axis);
  }
  bounds_.min = c - e;
  bounds_.max = c + e;
  boundsVersion_ = ver;
  boundsCenter_ = center;
  boundsSize_ = size;
  return bounds_;
}

// The rigid body's part that needs the whole collider (a body sits below its colliders).
Collider* Rigidbody::support() const { return support_.get(); }

void Collider::DeclareFields(Fields<Collider>& f) {
  f("center", &Collider::center)("size", &Collider::size)("isTrigger", &Collider::isTrigger)("friction",
                                                                                             &Collider::friction);
}

}  // namespace cr
