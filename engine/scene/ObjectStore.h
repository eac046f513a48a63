#pragma once
// Every object of the loaded scenes, the kept ones and the templates: making them, copying a
// template (Instantiate), activating them (Awake, OnEnable, OnDisable down the hierarchy),
// destroying them (at the end of the frame, or when the outermost engine call returns), and finding
// them. Owned by the Engine; the frame above it learns through Watcher which components may tick
// and which are gone, and the routine scheduler below it stops the routines of what is switched off.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Scene.h"

namespace cr {

class Component;
class GameObject;
class RoutineScheduler;
class Transform;

class ObjectStore {
 public:
  // What the store tells the frame that walks the components (the Engine).
  class Watcher {
   public:
    virtual void Joined(Component& c) = 0;  // a component of a scene (not a template) may tick
    virtual void Left(Component& c) = 0;    // a component is being freed
    virtual void MayStart() = 0;            // something waiting for its Start may have become ready
    virtual void DestroysApplied() = 0;     // a round of destroys ended
    // In a frame or inside an engine call: a destroy waits for its end.
    virtual bool HoldsDestroys() const = 0;

   protected:
    Watcher() = default;
    Watcher(const Watcher&) = default;
    Watcher& operator=(const Watcher&) = default;
    ~Watcher() = default;
  };

  ObjectStore(RoutineScheduler& routines, Watcher& frame);
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;
  ~ObjectStore();
  // Frees every object and scene (their references go dead).
  void Teardown();

  // Scenes.
  Scene& activeScene();
  Scene& keptScene() { return *kept_; }
  bool IsTemplateScene(const Scene* s) const { return s == templates_; }
  // A scene load: the active scene's objects go; a new, not yet live scene is built; then it wakes
  // (with the objects kept while it was built).
  void UnloadActiveScene();
  Scene& BeginBuild(const std::string& name, int buildIndex);
  void EndBuild(Scene& scene);

  // Objects.
  GameObject& CreateObject(const std::string& name, Transform* parent);
  GameObject& CreateTemplate(const std::string& name);
  GameObject& Instantiate(const GameObject& templ, Transform* parent, const Vector3* position,
                          const Quaternion* rotation);
  void Destroy(GameObject& go);
  void Destroy(Component& c);
  void DestroyImmediate(GameObject& go);
  void DontDestroyOnLoad(GameObject& go);
  bool HasPendingDestroys() const { return !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }
  void ApplyDestroys();
  GameObject* Find(const std::string& name) const;
  GameObject* FindIncludingInactive(const std::string& nameOrPath) const;
  std::vector<GameObject*> AllObjects(bool includeInactive) const;
  std::vector<std::size_t> HierarchyPlace(const GameObject& go) const;

  // Lifecycle plumbing (World).
  bool lifecycleSuppressed() const { return suppressLifecycle_ > 0; }
  void OnComponentAdded(Component& c);
  void OnParentChanged(GameObject& go);
  void PropagateActive(GameObject& go, bool active);
  void CallEnable(Component& c);
  void CallDisable(Component& c);

 private:
  Scene& NewScene(const std::string& name, int buildIndex, bool live);
  void OnLeftTemplates(GameObject& go);
  void DestroyTree(GameObject& go);
  std::vector<GameObject*> TakeObjectList();
  void GiveObjectList(std::vector<GameObject*> list);
  std::vector<Transform*> TakeTransformList(const std::vector<Transform*>& from);
  void ReleaseObject(GameObject& go);
  GameObject& CopyTree(const GameObject& src, Transform* parent, Scene& scene,
                       std::vector<std::pair<const Object*, const Object*>>& map);

  RoutineScheduler& routines_;
  Watcher& frame_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* kept_ = nullptr;
  Scene* templates_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::vector<GameObject*>> spareObjectLists_;        // DestroyTree's work lists, kept for reuse
  std::vector<std::vector<Transform*>> spareTransformLists_;      // PropagateActive's copies of child lists
  std::vector<std::pair<const Object*, const Object*>> copyMap_;  // Instantiate's work lists
  std::vector<RefBase*> copiedRefs_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  int suppressLifecycle_ = 0;
  bool applyingDestroys_ = false;
  std::vector<Ref<GameObject>> keptDuringBuild_;
};

}  // namespace cr
