#pragma once
// Templates the game loads by name ("AD_LoadFailed"). Templates are objects made with
// Engine::CreateTemplate: they sit outside every scene, get no hooks, and are copied with Instantiate.
#include <string>

namespace cr {

class GameObject;

class Resources {
 public:
  static void Register(const std::string& name, GameObject& templ);
  static GameObject* Load(const std::string& name);  // nullptr (with a warning) when unknown
  static void Clear();
};

}  // namespace cr
