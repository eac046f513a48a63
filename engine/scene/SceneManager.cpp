// The scene manager (declared in Scene.h) over the engine's scenes.
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"

namespace cr {

void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) { Engine::Get().SetBuildList(std::move(scenes)); }

// Valid build indices run from 0 to one less than this count.
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Get().buildList().size()); }

// The match is exact and case-sensitive. Of two entries with the same name the first wins, so the
// second can be loaded only by its index.
int SceneManager::BuildIndexOf(const std::string& name) {
  const auto& list = Engine::Get().buildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(const std::string& name) {
  const int idx = BuildIndexOf(name);
  // An unknown name ends here with the active scene untouched, so this overload never passes -1
  // on.
  if (idx < 0) {
    Debug::LogError(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build list", name));
    return;
  }
  Engine::Get().RequestLoad(idx);
}

void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Engine::Get().RequestLoadAsync(buildIndex);
}

SceneInfo SceneManager::GetActiveScene() {
  Scene& s = Engine::Get().activeScene();
  // Name and index are copied out, so the result stays usable after the scene it describes has
  // been replaced.
  return {s.name, s.buildIndex};
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return Engine::Get().sceneLoaded(); }

}  // namespace cr
