#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace cr {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), transform_(*this), scene_(scene) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  Engine::CallScope scope;
  activeSelf_ = active;
  if (!scene_ || !scene_->live_ || pendingDestroy_) return;
  Engine& e = Engine::Get();
  if (e.lifecycleSuppressed()) return;
  const Transform* p = transform_.parent();
  const bool parentActive = p ? p->gameObject().activeInHierarchy_ : true;
  if (parentActive) e.PropagateActive(*this, active);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Engine::CallScope scope;
  c->gameObject_ = this;
  c->kinds_ = c->ClassKinds();
  Component& ref = *c;
  // Room for the few components an object has, in one allocation.
  if (components_.capacity() == 0) components_.reserve(4);
  components_.push_back(std::move(c));
  Engine::Get().OnComponentAdded(ref);
}

bool GameObject::IsDestroyed(const Component& c) { return c.destroyed_; }

void GameObject::OnParentChanged() {
  Transform* p = transform_.parent();
  Scene* newScene = p ? p->gameObject().scene_ : scene_;
  if (scene_) {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  Engine& e = Engine::Get();
  const bool leftTemplates = newScene != scene_ && e.IsTemplateScene(scene_);
  if (newScene != scene_) {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = newScene;
      for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
  }
  if (!p && scene_) scene_->roots_.push_back(this);
  if (leftTemplates) e.OnLeftTemplates(*this);

  if (!scene_ || !scene_->live_ || e.lifecycleSuppressed() || pendingDestroy_) return;
  const bool should = activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : true);
  if (should != activeInHierarchy_) e.PropagateActive(*this, should);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

}  // namespace cr
