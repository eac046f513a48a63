/*
 * Switches objects on and off and spells out their place in the hierarchy, leaving creation and
 * the running of hooks to World.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace cr {

GameObject& GameObject::Create(const std::string& name, Transform* parent) {
  return World::Get().CreateObject(name, parent);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  World::CallScope scope;
  activeSelf_ = active;
  // Where the scene isn't loaded, only the flag changes; under an inactive parent the hooks wait
  // until that parent is switched on.
  if (!scene_ || !scene_->isLoaded() || pendingDestroy_) return;
  World& w = World::Get();
  if (w.lifecycleSuppressed()) return;
  const Transform* p = transform_.parent();
  const bool parentActive = p ? p->gameObject().activeInHierarchy_ : true;
  if (parentActive) w.PropagateActive(*this, active);
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

}  // namespace cr
