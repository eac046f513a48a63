#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/World.h"

namespace cr {

std::string Transform::ObjectName() const { return owner_->ObjectName(); }

namespace {
std::uint64_t NextVersion() {
  static std::uint64_t counter = 1;
  return ++counter;
}
}  // namespace

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range(fmt::format("'{}' has no child {} (it has {})", owner_->ObjectName(), index, childCount()));
  return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->owner_->ObjectName() == childName) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("a transform cannot become a child of itself or its children");
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  World::Get().OnParentChanged(*gameObject_);
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(wp);
      localRotation_ = glm::inverse(newParent->rotation()) * wr;
      const Vector3 ps = newParent->lossyScale();
      localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(math::Euler(degrees)); }
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::MarkDirty() {
  // Children of an already dirty transform are dirty too, so the walk can stop there.
  if (dirty_) return;
  dirty_ = true;
  if (watched_) ++watchedChanges_;
  for (Transform* c : children_) c->MarkDirty();
}

namespace {

// Four floats handled as one: the world matrix below is built with the very operations glm's
// translate(), mat4_cast(), scale() and 4x4 product use, lane by lane and in the same order, so the
// result is the same to the bit (signed zeros included), only without glm's out-of-line calls.
typedef float Lanes __attribute__((vector_size(16)));

Lanes Load(const Vector4& v) {
  Lanes r;
  std::memcpy(&r, &v, sizeof r);
  return r;
}
void Store(Vector4& to, Lanes v) { std::memcpy(&to, &v, sizeof v); }

struct Columns {
  Lanes c[4];
};

// Column of a * b whose entries are (x, y, z, w): glm's ((a0*x + a1*y) + a2*z) + a3*w.
Lanes Column(const Columns& a, float x, float y, float z, float w) {
  return a.c[0] * x + a.c[1] * y + a.c[2] * z + a.c[3] * w;
}

Lanes Column(const Columns& a, Lanes b) { return Column(a, b[0], b[1], b[2], b[3]); }

Columns Product(const Columns& a, const Columns& b) {
  return Columns{{Column(a, b.c[0]), Column(a, b.c[1]), Column(a, b.c[2]), Column(a, b.c[3])}};
}

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// translate(mat4(1), p) * mat4_cast(q) * scale(mat4(1), s), as glm computes it.
Columns LocalMatrix(Vector3 p, const Quaternion& q, Vector3 s) {
  const Lanes e0{1, 0, 0, 0}, e1{0, 1, 0, 0}, e2{0, 0, 1, 0}, e3{0, 0, 0, 1};
  // The pose of most children (exactly +0 offset, no turn, scale 1): every factor is then the
  // identity and each of their sums adds only +0 and ones, so the product is the identity.
  if (SameBits(p, Vector3(0, 0, 0)) && SameBits(q, Quaternion(1, 0, 0, 0)) && SameBits(s, Vector3(1, 1, 1)))
    return Columns{{e0, e1, e2, e3}};
  const Columns t{{e0, e1, e2, e0 * p.x + e1 * p.y + e2 * p.z + e3}};
  const glm::mat3 m = glm::mat3_cast(q);
  const Columns r{{Lanes{m[0][0], m[0][1], m[0][2], 0}, Lanes{m[1][0], m[1][1], m[1][2], 0},
                   Lanes{m[2][0], m[2][1], m[2][2], 0}, e3}};
  const Columns sc{{e0 * s.x, e1 * s.y, e2 * s.z, e3}};
  return Product(Product(t, r), sc);
}

}  // namespace

void Transform::Recompute() const {
  Columns m = LocalMatrix(localPosition_, localRotation_, localScale_);
  if (parent_) {
    const Matrix4& pw = parent_->localToWorld();
    m = Product(Columns{{Load(pw[0]), Load(pw[1]), Load(pw[2]), Load(pw[3])}}, m);
    worldRotation_ = parent_->rotation() * localRotation_;
  } else {
    worldRotation_ = localRotation_;
  }
  Store(world_[0], m.c[0]);
  Store(world_[1], m.c[1]);
  Store(world_[2], m.c[2]);
  Store(world_[3], m.c[3]);
  dirty_ = false;
  version_ = NextVersion();
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(math::Euler(degrees)); }

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::Rotate(Vector3 axis, float degrees) { SetLocalRotation(localRotation_ * math::AngleAxis(degrees, axis)); }
void Transform::Translate(Vector3 delta) { SetPosition(position() + delta); }

Vector3 Transform::TransformPoint(Vector3 local) const { return Vector3(localToWorld() * Vector4(local, 1.0f)); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return Vector3(glm::inverse(localToWorld()) * Vector4(world, 1.0f));
}

}  // namespace cr
