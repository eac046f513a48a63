#pragma once
// What an object, a component or the application asks of the world they live in: the engine's
// object store, its routines and its frame (Engine.h), which sit above them and implement this.
// Objects reach the world through here, so nothing below the engine includes it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Routine.h"

namespace cr {

class Component;
class GameObject;
class Scene;
class Transform;

class World {
 public:
  // The engine's world, made on first use.
  static World& Get() { return current_ ? *current_ : Make(); }

  // Outside a frame, Destroy takes effect when the outermost engine call in progress returns (at
  // once when there is none), so a hook that destroys its own object never pulls it from under
  // the caller. Public entry points that run hooks open one of these.
  class CallScope {
   public:
    CallScope() : w_(World::Get()) { w_.EnterCall(); }
    ~CallScope() { w_.LeaveCall(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    World& w_;
  };

  // Objects.
  virtual GameObject& CreateObject(const std::string& name, Transform* parent) = 0;
  virtual void OnComponentAdded(Component& c) = 0;
  // The object's transform took another parent (or none).
  virtual void OnParentChanged(GameObject& go) = 0;
  virtual void PropagateActive(GameObject& go, bool active) = 0;
  virtual bool lifecycleSuppressed() const = 0;
  // A component was switched on: if it still waits for its Start, the next frame looks again.
  virtual void OnComponentEnabled() = 0;
  virtual void CallEnable(Component& c) = 0;
  virtual void CallDisable(Component& c) = 0;

  // Routines.
  virtual Coroutine StartRoutine(Component& owner, Routine routine) = 0;
  virtual void StopRoutine(const Coroutine& c) = 0;
  virtual void StopRoutines(const Component* owner) = 0;

  // The application paused or resumed (reported only on a change).
  virtual void SendApplicationPause(bool paused) = 0;

 protected:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World() = default;
  virtual void EnterCall() = 0;
  virtual void LeaveCall() = 0;
  // The engine registers itself: the one Get() hands out, and how to make one when there is none.
  static inline World* current_ = nullptr;
  static inline World& (*make_)() = nullptr;

 private:
  static World& Make() {
    if (!make_) {
      // Only a program that never names the engine could get here: its object is not linked.
      std::fputs("no engine: engine/scene/Engine.cpp is not linked into this program\n", stderr);
      std::abort();
    }
    return make_();
  }
};

}  // namespace cr
