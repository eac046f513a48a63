#pragma once
// The build list and scene loads: a load asked for in a frame happens at its end (at once outside a
// frame), a background load holds at 0.9 until its activation is allowed. Loading replaces the
// active scene in the object store: the old scene's objects go, the builder runs, the new scene's
// objects wake, sceneLoaded fires. Owned by the Engine, which applies pending loads at the end of
// each frame.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"

namespace cr {

class ObjectStore;

class SceneLoader {
 public:
  // `inFrame` tells whether a frame is running (a load then waits for its end).
  SceneLoader(ObjectStore& store, const bool& inFrame) : store_(store), inFrame_(inFrame) {}
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  void SetBuildList(std::vector<SceneEntry> scenes);
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  // Logged and ignored for an index outside the build list.
  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
  Event<Scene&, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
  // End of a frame: a background load that may switch in, then the load asked for.
  void ApplySceneLoad();

 private:
  void LoadNow(int buildIndex);

  ObjectStore& store_;
  const bool& inFrame_;
  std::vector<SceneEntry> buildList_;
  int pendingLoad_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;
  Event<Scene&, LoadSceneMode> sceneLoaded_{"sceneLoaded"};
};

}  // namespace cr
