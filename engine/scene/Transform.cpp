#include "engine/scene/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace cr {

std::string Transform::ObjectName() const { return gameObject_->name; }

namespace {
std::uint64_t NextVersion() {
  static std::uint64_t counter = 1;
  return ++counter;
}
}  // namespace

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range(fmt::format("'{}' has no child {} (it has {})", gameObject_->name, index, childCount()));
  return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject_->name == childName) return c;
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
  gameObject_->OnParentChanged();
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
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Recompute() const {
  if (!dirty_) return;
  Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->localToWorld() * local;
    worldRotation_ = parent_->rotation() * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
  version_ = NextVersion();
}

const Matrix4& Transform::localToWorld() const {
  Recompute();
  return world_;
}

std::uint64_t Transform::version() const {
  Recompute();
  return version_;
}

Vector3 Transform::position() const { return Vector3(localToWorld()[3]); }

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  Recompute();
  return worldRotation_;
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
