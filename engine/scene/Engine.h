#pragma once
// The frame, and the world it runs: it owns the object store (ObjectStore.h), the scene loader
// (SceneLoader.h) and the routine scheduler (RoutineScheduler.h), and calls them at their points of
// the frame; the calls of the rest of the engine and of the game reach them through here.
// Single-threaded: everything here runs on the main thread (other threads hand work over through
// an action registered with AddFrameStartAction, drained at the start of each frame).
//
// One frame, given the real time that passed:
//   0. input is sampled;
//   1. frame-start actions (the main-thread dispatcher);
//   2. Start for components that have not started;
//   3. fixed steps while the accumulated scaled time holds one: FixedUpdate, physics and trigger
//      enters, then routines waiting for a fixed step;
//   4. UI pointer events; Update; routines waiting for a frame, seconds or a condition; LateUpdate;
//   5. render (front-ends only); routines waiting for the end of the frame;
//   6. pending destroys, then the pending scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HookGuard.h"
#include "engine/scene/ObjectStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace cr {

class Collider;
class RoutineScheduler;
class SceneLoader;

class Engine final : public World, private ObjectStore::Watcher {
 public:
  ~Engine();
  static Engine& Get() { return current_ ? *current_ : Make(); }
  // Tears everything down (objects, scenes, routines, time, templates, pause state); tests call it.
  static void Reset();

  void Frame(double realDeltaSeconds, const std::function<void()>& render = {});
  bool inFrame() const { return inFrame_; }

  // The parts, for what works with one of them alone.
  ObjectStore& objects() { return *store_; }
  SceneLoader& scenes() { return *loader_; }
  RoutineScheduler& routines() { return *routines_; }

  // Objects (ObjectStore).
  GameObject& CreateObject(const std::string& name, Transform* parent) override;
  GameObject& CreateTemplate(const std::string& name);
  // Deep copy of `templ` (a template or a live object) under `parent`; references that pointed into
  // the template point at the matching part of the copy, references outside it are kept.
  GameObject& Instantiate(const GameObject& templ, Transform* parent, const Vector3* position = nullptr,
                          const Quaternion* rotation = nullptr);
  void Destroy(GameObject& go);
  void Destroy(Component& c);
  void DestroyImmediate(GameObject& go);
  void DontDestroyOnLoad(GameObject& go);
  // First active object with this name in the loaded scenes (hierarchy order), or nullptr.
  GameObject* Find(const std::string& name) const;
  // By name or by a path of names ("EngindUI/Continue"), inactive objects included.
  GameObject* FindIncludingInactive(const std::string& nameOrPath) const;
  // Every object of the loaded scenes, in hierarchy order.
  std::vector<GameObject*> AllObjects(bool includeInactive = true) const;
  // Where an object of the loaded scenes comes in that order, as a key that sorts the same way (the
  // scene, the root's place among the roots, then each child's among its siblings); empty for one
  // outside them (a template).
  std::vector<std::size_t> HierarchyPlace(const GameObject& go) const;
  Scene& activeScene();
  Scene& keptScene();

  // Scenes (SceneLoader).
  void SetBuildList(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& buildList() const;
  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
  Event<Scene&, LoadSceneMode>& sceneLoaded();

  // Routines (RoutineScheduler).
  Coroutine StartRoutine(Component& owner, Routine routine) override;
  void StopRoutines(const Component* owner) override;
  void StopRoutine(const Coroutine& c) override;
  std::size_t runningRoutines() const;

  // Called by physics when a trigger overlap begins: OnTriggerEnter on `receiver`'s components.
  void SendTriggerEnter(GameObject& receiver, Collider& other);
  void SendApplicationPause(bool paused) override;

  // Actions run at step 1 of every frame, in registration order. An action may add actions (they run
  // in the same frame) or remove any, itself included, without the others being skipped.
  int AddFrameStartAction(std::function<void()> action);
  void RemoveFrameStartAction(int id);

  // Lifecycle plumbing (World), handed on to the object store.
  bool lifecycleSuppressed() const override;
  using CallScope = World::CallScope;
  void OnComponentAdded(Component& c) override;
  void OnParentChanged(GameObject& go) override;
  void PropagateActive(GameObject& go, bool active) override;
  void CallEnable(Component& c) override;
  void OnComponentEnabled() override { startsPending_ = true; }
  void CallDisable(Component& c) override;

  // Runs a hook, logging anything it throws with the component and hook name.
  template <typename F>
  static void Guard(const Component& c, const char* hook, F&& f) {
    GuardHook(c, hook, std::forward<F>(f));
  }

 private:
  Engine();
  static Engine& Make();
  void EnterCall() override { ++callDepth_; }
  void LeaveCall() override;
  static World& MakeWorld() { return Get(); }
  static const bool worldRegistered_;
  static inline Engine* current_ = nullptr;  // the one Get() hands out, owned by a slot in Engine.cpp

  // ObjectStore::Watcher: the store's word on which components may tick and which are gone.
  void Joined(Component& c) override;
  void Left(Component& c) override;
  void MayStart() override { startsPending_ = true; }
  void DestroysApplied() override;
  bool HoldsDestroys() const override { return inFrame_ || callDepth_ > 0; }

  // The components that tick, in the order they joined: all of them (pause events), and one list a
  // per-frame hook holding those that have started and whose class overrides it, so a walk visits
  // only what does something in it.
  // A component joins the hook lists when its Start comes, at its place in the joining order (a
  // component waiting for its Start gets no per-frame hook, so leaving it out changes no walk).
  enum TickList : std::size_t { kAllTickers, kFixedUpdaters, kUpdaters, kLateUpdaters };
  struct Tickers {
    std::vector<Component*> members;  // nullptr where one left during a walk, until compacted
    bool dirty = false;
  };
  void JoinHookLists(Component& c);
  void LeaveTickList(Component& c, TickList list);
  void CompactTickLists();
  void RunFrameStartActions();
  void RunStarts();
  void FixedStep();
  template <void (Component::*Hook)(), TickList List>
  void WalkTickers(const char* name);
  void Teardown();

  bool inFrame_ = false;
  int callDepth_ = 0;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<ObjectStore> store_;
  std::unique_ptr<SceneLoader> loader_;
  Tickers tickers_[Component::kTickLists];
  std::uint64_t nextTickerSeq_ = 1;
  std::vector<Component*> startQueue_;
  bool startsPending_ = false;  // something in startQueue_ may have become ready to start
  int walkDepth_ = 0;
  struct FrameStartAction {
    int id;  // 0 once removed during the walk
    std::function<void()> run;
  };
  // Each action in a block of its own, so that one stays put while an action it runs adds more.
  std::vector<std::unique_ptr<FrameStartAction>> frameStartActions_;
  bool runningFrameStartActions_ = false;
  bool frameStartActionsMarked_ = false;  // one was removed during the walk and waits to be dropped
  int nextActionId_ = 1;
  double fixedAccumulator_ = 0;
};

// Unity-style free functions over Engine::Get().
GameObject& Instantiate(const GameObject& templ, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& templ, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
void Destroy(GameObject& go);
void Destroy(Component& c);
void DontDestroyOnLoad(GameObject& go);

}  // namespace cr
