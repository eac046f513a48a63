#pragma once
// A named, tagged object in a scene with a Transform and components. Objects are owned by their
// scene; game code holds them through Ref<GameObject> or references handed out by the engine.
// Create objects with GameObject::Create (into the scene being built or the active scene).
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Transform.h"

namespace cr {

class Component;
class Scene;

class GameObject : public Object {
 public:
  // New object in the scene being built, else the active scene; under `parent` when given
  // (then in the parent's scene).
  static GameObject& Create(const std::string& name, Transform* parent = nullptr);
  static GameObject& Create(const std::string& name, GameObject& parent) { return Create(name, &parent.transform()); }

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;  // (in Component.cpp, with the components it frees)

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  const char* TypeName() const override { return "GameObject"; }
  std::string ObjectName() const override { return name; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyed(*c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDestroyed(*c)) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent() ? &g->transform_.parent()->gameObject() : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Path of names from the root, "Root/Child/Grandchild".
  std::string Path() const;

 private:
  friend class Engine;
  friend class ObjectStore;
  friend class Transform;
  friend class Scene;
  GameObject(std::string n, Scene* scene);
  // The constructor, the destructor and these two are defined with Component (Component.cpp),
  // which they need whole.
  void Attach(std::unique_ptr<Component> c);
  static bool IsDestroyed(const Component& c);

  Transform transform_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins a live scene
  bool pendingDestroy_ = false;
  std::size_t storageIndex_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace cr
