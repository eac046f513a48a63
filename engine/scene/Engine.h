#pragma once
// The world: every object of the loaded scenes, the frame loop, routines, destroys and scene loads.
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
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace cr {

class Collider;
class RoutineScheduler;

class Engine final : public World {
 public:
  ~Engine();
  static Engine& Get() { return current_ ? *current_ : Make(); }
  // Tears everything down (objects, scenes, routines, time, templates, pause state); tests call it.
  static void Reset();

  void Frame(double realDeltaSeconds, const std::function<void()>& render = {});
  bool inFrame() const { return inFrame_; }

  // Objects.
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
  Scene& keptScene() { return *kept_; }

  // Scenes.
  void SetBuildList(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
  Event<Scene&, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }

  // Routines.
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

  // Lifecycle plumbing used by GameObject and Component.
  bool lifecycleSuppressed() const override { return suppressLifecycle_ > 0; }

  using CallScope = World::CallScope;
  void OnComponentAdded(Component& c) override;
  bool IsTemplateScene(const Scene* s) const { return s == templates_; }
  // A template object (and its subtree) moved into a scene: its components start ticking.
  void OnLeftTemplates(GameObject& go);
  void OnParentChanged(GameObject& go) override;
  void PropagateActive(GameObject& go, bool active) override;
  void CallEnable(Component& c) override;
  // A component was switched on: if it still waits for its Start, the next frame looks again.
  void OnComponentEnabled() override { startsPending_ = true; }
  void CallDisable(Component& c) override;

  // Runs a hook, logging anything it throws with the component and hook name.
  template <typename F>
  static void Guard(const Component& c, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogHookError(c, hook, e.what());
    } catch (...) {
      LogHookError(c, hook, "unknown exception");
    }
  }
  static void LogHookError(const Component& c, const char* hook, const char* what);

 private:
  Engine();
  static Engine& Make();
  void EnterCall() override { ++callDepth_; }
  void LeaveCall() override;
  static World& MakeWorld() { return Get(); }
  static const bool worldRegistered_;
  static inline Engine* current_ = nullptr;  // the one Get() hands out, owned by a slot in Engine.cpp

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
  void AddTicker(Component& c);
  void JoinHookLists(Component& c);
  void RemoveTicker(Component& c);
  void LeaveTickList(Component& c, TickList list);
  void CompactTickLists();
  void RunFrameStartActions();
  void RunStarts();
  void FixedStep();
  template <void (Component::*Hook)(), TickList List>
  void WalkTickers(const char* name);
  void ApplyDestroys();
  bool HasPendingDestroys() const { return !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }
  void ApplySceneLoad();
  void LoadNow(int buildIndex);
  void DestroyTree(GameObject& go);
  std::vector<GameObject*> TakeObjectList();
  void GiveObjectList(std::vector<GameObject*> list);
  std::vector<Transform*> TakeTransformList(const std::vector<Transform*>& from);
  void ReleaseObject(GameObject& go);
  void ActivateBuiltScene(Scene& scene);
  void Teardown();

  Scene& NewScene(const std::string& name, int buildIndex, bool live);
  GameObject& CopyTree(const GameObject& src, Transform* parent, Scene& scene,
                       std::vector<std::pair<const Object*, const Object*>>& map);

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* kept_ = nullptr;
  Scene* templates_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::vector<GameObject*>> spareObjectLists_;  // DestroyTree's work lists, kept for reuse
  std::vector<std::vector<Transform*>> spareTransformLists_;  // PropagateActive's copies of child lists
  std::vector<std::pair<const Object*, const Object*>> copyMap_;  // Instantiate's work lists
  std::vector<RefBase*> copiedRefs_;
  Tickers tickers_[Component::kTickLists];
  std::uint64_t nextTickerSeq_ = 1;
  std::vector<Component*> startQueue_;
  bool startsPending_ = false;  // something in startQueue_ may have become ready to start
  int walkDepth_ = 0;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  int suppressLifecycle_ = 0;
  int callDepth_ = 0;
  bool applyingDestroys_ = false;
  std::vector<Ref<GameObject>> keptDuringBuild_;
  std::vector<SceneEntry> buildList_;
  int pendingLoad_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;
  Event<Scene&, LoadSceneMode> sceneLoaded_{"sceneLoaded"};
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
  bool inFrame_ = false;
  std::unique_ptr<RoutineScheduler> routines_;
};

// Unity-style free functions over Engine::Get().
GameObject& Instantiate(const GameObject& templ, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& templ, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
void Destroy(GameObject& go);
void Destroy(Component& c);
void DontDestroyOnLoad(GameObject& go);

}  // namespace cr
