#pragma once
// Scenes and the scene manager. A build list maps build indices to scene names and builder
// functions that create the scene's objects in code. Loads happen at the end of the frame (or at
// once outside a frame): the old scene's objects go, except those kept across loads, the builder
// runs, the new scene's active objects get Awake and OnEnable in hierarchy order, sceneLoaded fires,
// and Start comes before the first Update.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace cr {

class GameObject;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  const std::vector<GameObject*>& roots() const { return roots_; }
  bool isLoaded() const { return live_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class ObjectStore;
  std::vector<GameObject*> roots_;
  bool live_ = false;  // objects of a live scene get lifecycle hooks; templates sit in a scene that is not
};

enum class LoadSceneMode { Single };

struct SceneEntry {
  std::string name;
  std::function<void()> build;
};

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

// Background load: progress climbs to 0.9 and holds there while allowSceneActivation is false.
class AsyncOperation {
 public:
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  int buildIndex = -1;

 private:
  friend class SceneLoader;
  int framesWaited = 0;
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<SceneEntry> scenes);
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);  // -1 when the name is not in the build list
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static SceneInfo GetActiveScene();

  static Event<Scene&, LoadSceneMode>& sceneLoaded();
};

}  // namespace cr
