#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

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
  if (enabled) World::Get().OnComponentEnabled();
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyed_) return;
  World::CallScope scope;
  World& w = World::Get();
  if (enabled) {
    w.CallEnable(*this);
  } else {
    w.CallDisable(*this);
  }
}

Coroutine Component::StartCoroutine(Routine routine) { return World::Get().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(const Coroutine& c) { World::Get().StopRoutine(c); }
void Component::StopAllCoroutines() { World::Get().StopRoutines(this); }

// The parts of GameObject that need the whole Component (its list of components is made and freed
// with the object).

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), transform_(*this, *this), scene_(scene) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
  World::CallScope scope;
  c->gameObject_ = this;
  c->kinds_ = c->ClassKinds();
  Component& ref = *c;
  // Room for the few components an object has, in one allocation.
  if (components_.capacity() == 0) components_.reserve(4);
  components_.push_back(std::move(c));
  World::Get().OnComponentAdded(ref);
}

bool GameObject::IsDestroyed(const Component& c) { return c.destroyed_; }

}  // namespace cr
