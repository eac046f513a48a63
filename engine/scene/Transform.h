#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, with ordered children.
// World values are cached and recomputed lazily when this transform or an ancestor changed.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace cr {

class GameObject;

class Transform : public Object {
 public:
  // `ownerObject` is `owner` itself, as the Object it is (for its name).
  Transform(GameObject& owner, const Object& ownerObject) : gameObject_(&owner), owner_(&ownerObject) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  const char* TypeName() const override { return "Transform"; }
  std::string ObjectName() const override;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world pose when `worldPositionStays`, like re-parenting in an editor.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Throws std::out_of_range (caught and logged by the frame loop) for an index outside [0, childCount).
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  Transform* Find(const std::string& childName) const;  // direct child by name, or nullptr
  Transform& root();

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  // World pose.
  Vector3 position() const {
    if (dirty_) Recompute();
    return Vector3(world_[3]);
  }
  void SetPosition(Vector3 p);
  Quaternion rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
  }
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 degrees);
  Vector3 lossyScale() const;
  const Matrix4& localToWorld() const {
    if (dirty_) Recompute();
    return world_;
  }

  Vector3 forward() const { return rotation() * math::kForward; }
  Vector3 up() const { return rotation() * math::kUp; }
  Vector3 right() const { return rotation() * math::kRight; }
  void Rotate(Vector3 axis, float degrees);  // about a local axis
  void Translate(Vector3 delta);             // in world space
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Bumped whenever the world pose of this transform changes; caches compare against it.
  std::uint64_t version() const {
    if (dirty_) Recompute();
    return version_;
  }

  // For a cache over many transforms that rarely move (the physics world's static colliders): while
  // a transform is watched, its world pose going stale (itself, an ancestor or its parent changing)
  // bumps one shared count, so an unchanged count means that no watched transform has moved since
  // the cache last read their versions.
  void SetWatched(bool watched) const { watched_ = watched; }
  static std::uint64_t watchedChanges() { return watchedChanges_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class ObjectStore;
  void MarkDirty();
  void Recompute() const;  // only while dirty_
  void DetachFromParent();

  GameObject* gameObject_;
  const Object* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};

  mutable bool dirty_ = true;
  mutable Matrix4 world_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable std::uint64_t version_ = 1;
  mutable bool watched_ = false;
  static inline std::uint64_t watchedChanges_ = 0;
};

}  // namespace cr
