#include "engine/scene/Component.h"

#include "engine/scene/Engine.h"

namespace cr {

// A copy belongs to no object yet and has run no hooks; it is of the same class, so of the same kinds.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), receivesUpdates_(other.receivesUpdates_), kinds_(other.kinds_) {}

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
std::string Component::ObjectName() const { return gameObject_ ? gameObject_->name : std::string(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) Engine::Get().OnComponentEnabled();
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyed_) return;
  Engine::CallScope scope;
  Engine& e = Engine::Get();
  if (enabled) {
    e.CallEnable(*this);
  } else {
    e.CallDisable(*this);
  }
}

Coroutine Component::StartCoroutine(Routine routine) { return Engine::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(const Coroutine& c) { Engine::Get().StopRoutine(c); }
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this); }

}  // namespace cr
