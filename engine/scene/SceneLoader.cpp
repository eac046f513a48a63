/*
 * Checks each requested build index against the build list, then swaps the scene at once or holds
 * the request until ApplySceneLoad. Direct and background loads both end in LoadNow, which
 * unloads, builds and announces in that order. A waiting direct load keeps a ready background load
 * from switching in during that call.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/scene/ObjectStore.h"
#include "engine/scene/World.h"

namespace cr {

void SceneLoader::SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }

void SceneLoader::RequestLoad(int buildIndex) {
  World::CallScope scope;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Debug::LogError(
        fmt::format("Scene with build index {} couldn't be loaded: it is not in the build list", buildIndex));
    return;
  }
  if (!inFrame_) {
    LoadNow(buildIndex);
    return;
  }
  // A later request in the same frame replaces this one: asking for 2 and then 5 loads only 5.
  pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestLoadAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Debug::LogError(
        fmt::format("Scene with build index {} couldn't be loaded: it is not in the build list", buildIndex));
    // Marked finished though nothing loads, so a caller polling isDone does not wait for ever.
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  asyncOps_.push_back(op);
  return op;
}

void SceneLoader::LoadNow(int buildIndex) {
  const SceneEntry& entry = buildList_[static_cast<std::size_t>(buildIndex)];
  store_.UnloadActiveScene();
  Scene& scene = store_.BeginBuild(entry.name, buildIndex);
  std::optional<std::string> error;
  try {
    if (entry.build) entry.build();
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }
  // A builder that threw may leave its scene partly built; that scene is still finished and
  // announced below.
  if (error) Debug::LogError(fmt::format("building scene '{}' failed: {}", entry.name, *error));
  store_.EndBuild(scene);
  sceneLoaded_.Raise(scene, LoadSceneMode::Single);
}

void SceneLoader::ApplySceneLoad() {
  // Background loads are ready (0.9) one frame after the request and switch in once allowed.
  for (std::size_t i = 0; i < asyncOps_.size(); ++i) {
    auto op = asyncOps_[i];
    // Asked for during frame 10, it is skipped at that frame's end (count 0) and reaches 0.9 at
    // the end of frame 11 (count 1).
    if (op->framesWaited++ < 1) continue;
    op->progress = std::max(op->progress, 0.9f);
    if (op->allowSceneActivation && pendingLoad_ < 0) {
      asyncOps_.erase(asyncOps_.begin() + static_cast<std::ptrdiff_t>(i));
      LoadNow(op->buildIndex);
      op->progress = 1;
      op->isDone = true;
      break;
    }
  }
  if (pendingLoad_ >= 0) {
    const int idx = pendingLoad_;
    // Cleared before loading, so a request stored while this load runs is not wiped.
    pendingLoad_ = -1;
    LoadNow(idx);
  }
}

}  // namespace cr
