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
// Only MonoBehaviours (and engine parts that ask for it) get the per-frame hooks, and of those only
// the ones their class overrides: which those are is read from the class when it is declared.
//
// Components are copied by Instantiate through Clone(); put CR_COMPONENT(ClassName) first in every
// concrete component class. Fields that refer to other objects hold Ref<T>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"

namespace cr {

class GameObject;
class Transform;
class Collider;
struct FrameModule;

// A base class that the engine's walks ask about (a canvas, a graphic, a pointer handler: see
// ui/UiKinds.h) derives from ClassKind<its bit>; a component's kinds follow from its class alone.
template <unsigned Bit>
struct ClassKind {
  static_assert(Bit < 16, "16 kinds at most");
};

// The per-frame hooks, as bits of a class's FrameHooks().
enum FrameHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  virtual std::unique_ptr<Component> Clone() const = 0;
  const char* TypeName() const override = 0;
  // The per-frame hooks the class overrides (FrameHook bits) and the ClassKind bits of its bases;
  // both come from CR_COMPONENT.
  virtual std::uint8_t FrameHooks() const = 0;
  virtual std::uint16_t ClassKinds() const = 0;
  // ClassKinds(), kept when the component joined its object (the UI's walks ask it often).
  std::uint16_t kinds() const { return kinds_; }
  std::string ObjectName() const override;
  // The part of the frame this class needs running (physics for colliders and bodies, the pointer
  // events for graphics), or nullptr. The object store puts it into the frame when a component of
  // the class joins an object, so UI or physics built by hand gets its system too. A class defines
  // it next to that system's code, so a program that makes such a component links the system.
  virtual const FrameModule* FrameModuleNeeded() const { return nullptr; }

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
  // Called only for classes that override them (most components tick in one hook or none).
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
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
  friend class RoutineScheduler;
  friend class ObjectStore;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool receivesUpdates_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool startedRoutines_ = false;  // has ever owned a routine (lets StopRoutines skip the rest)
  static constexpr std::size_t kNoTicker = static_cast<std::size_t>(-1);
  std::uint16_t kinds_ = 0;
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

namespace detail {
// A hook is overridden when naming it through T finds a member of a class below Component.
template <typename T>
constexpr std::uint8_t FrameHooksOf() {
  using Plain = void (Component::*)();
  std::uint8_t hooks = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) hooks |= kFixedUpdateHook;
  if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) hooks |= kUpdateHook;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) hooks |= kLateUpdateHook;
  return hooks;
}
template <typename T, std::size_t... Bits>
constexpr std::uint16_t ClassKindsOf(std::index_sequence<Bits...>) {
  return static_cast<std::uint16_t>(((std::is_base_of_v<ClassKind<Bits>, T> ? 1u << Bits : 0u) | ...));
}
}  // namespace detail

#define CR_COMPONENT(T)                                                                                    \
 public:                                                                                                   \
  std::unique_ptr<::cr::Component> Clone() const override { return std::make_unique<T>(*this); }           \
  const char* TypeName() const override { return #T; }                                                     \
  std::uint8_t FrameHooks() const override {                                                               \
    static constexpr std::uint8_t kHooks = ::cr::detail::FrameHooksOf<T>();                                \
    return kHooks;                                                                                         \
  }                                                                                                        \
  std::uint16_t ClassKinds() const override {                                                              \
    static constexpr std::uint16_t kKinds = ::cr::detail::ClassKindsOf<T>(std::make_index_sequence<16>{}); \
    return kKinds;                                                                                         \
  }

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
