/*
 * Keeps one process-wide table from names to Refs, which do not own the templates; registering a
 * name again replaces its entry.
 */
#include "engine/scene/Resources.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"

namespace cr {
namespace {
std::map<std::string, Ref<GameObject>>& Table() {
  static std::map<std::string, Ref<GameObject>> table;
  return table;
}
}  // namespace

void Resources::Register(const std::string& name, GameObject& templ) { Table()[name] = Ref<GameObject>(templ); }

GameObject* Resources::Load(const std::string& name) {
  auto it = Table().find(name);
  GameObject* go = it == Table().end() ? nullptr : it->second.get();
  // Also reached when the name is registered but its Ref yields no object.
  if (!go) Debug::LogWarning("Resources: no template named '" + name + "'");
  return go;
}

void Resources::Clear() { Table().clear(); }

}  // namespace cr
