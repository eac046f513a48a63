#pragma once
// A component is a part of a GameObject: game behaviour (MonoBehaviour) or engine state (colliders,
// renderers, widgets). The engine calls the lifecycle hooks in a fixed order:
//   Awake      once, when the component is created on an active object or its object first
//              becomes active (after a scene builder has finished wiring the whole scene);
//   OnEnable   each time the object becomes active in the hierarchy (and the component is enabled);
//   Start      once, before the component's first Update (at the start of a frame);
//   FixedUpdate / Update / LateUpdate   every fixed step / frame while active and enabled;
//   OnTriggerEnter  when a trigger overlap with another collider begins (both sides);
//   OnApplicationPause  when the application really changes between paused and running;
//   OnDisable  each time the object becomes inactive, or before it is destroyed;
//   OnDestroy  once, when the object or component is destroyed (at the end of the frame).
// Only MonoBehaviours (and engine parts that ask for it) get the per-frame hooks.
//
// Components are copied by Instantiate through Clone(); put CR_COMPONENT(ClassName) first in every
// concrete component class. Fields that refer to other objects hold Ref<T>.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"

namespace cr {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  virtual std::unique_ptr<Component> Clone() const = 0;
  const char* TypeName() const override = 0;
  std::string ObjectName() const override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(const std::string& tag) const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Enabled components get their hooks; disabling calls OnDisable, enabling OnEnable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed_;
  }

  // Routines owned by this component.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override one of these reaches the default once; the engine notes it
  // and drops it from that hook's walk (most components tick in one hook or none).
  virtual void FixedUpdate() { baseHooks_ |= kBaseFixedUpdate; }
  virtual void Update() { baseHooks_ |= kBaseUpdate; }
  virtual void LateUpdate() { baseHooks_ |= kBaseLateUpdate; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // True for components that get Start/Update/FixedUpdate/LateUpdate and trigger and pause events.
  bool receivesUpdates() const { return receivesUpdates_; }

 protected:
  void SetReceivesUpdates(bool v) { receivesUpdates_ = v; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool receivesUpdates_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool startedRoutines_ = false;  // has ever owned a routine (lets StopRoutines skip the rest)
  static constexpr std::size_t kNoTicker = static_cast<std::size_t>(-1);
  static constexpr std::uint8_t kBaseFixedUpdate = 1, kBaseUpdate = 2, kBaseLateUpdate = 4;
  std::uint8_t baseHooks_ = 0;  // hooks found not overridden (kBase...); a copy is of the same class
  // Place in each of the engine's ticker lists (Engine::TickList), kNoTicker when not in it.
  static constexpr std::size_t kTickLists = 4;
  std::size_t tickerIndex_[kTickLists] = {kNoTicker, kNoTicker, kNoTicker, kNoTicker};
  // When it joined the tickers (a count that only grows): the lists are kept in this order.
  std::uint64_t tickerSeq_ = 0;
};

// Base of game behaviour components.
class MonoBehaviour : public Component {
 public:
  MonoBehaviour() { SetReceivesUpdates(true); }
  MonoBehaviour(const MonoBehaviour&) = default;
};

#define CR_COMPONENT(T)                                                                          \
 public:                                                                                         \
  std::unique_ptr<::cr::Component> Clone() const override { return std::make_unique<T>(*this); } \
  const char* TypeName() const override { return #T; }


template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
}  // namespace cr
