/*
 * Writes the object hierarchy as indented text, walking the transforms depth first so that a
 * parent comes before its children. The active scene is written first, and the kept scene follows
 * only when it has roots.
 */
#include "app/scenario/TreeDump.h"

#include <fmt/format.h>

#include "engine/scene/Engine.h"

namespace cr {
namespace {

void WriteObject(const GameObject& go, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += go.name;
  // Tests the object's own switch: a child that is on under a parent that is off gets no mark.
  if (!go.activeSelf()) out += " [inactive]";
  std::string types;
  for (const auto& c : go.components()) {
    if (!types.empty()) types += ", ";
    types += c->TypeName();
  }
  if (!types.empty()) out += " (" + types + ")";
  out += '\n';
  for (const Transform* child : go.transform().children()) WriteObject(child->gameObject(), depth + 1, out);
}

void WriteScene(const Scene& s, std::string& out) {
  if (s.buildIndex >= 0)
    out += fmt::format("scene \"{}\" (build index {})\n", s.name, s.buildIndex);
  else
    out += fmt::format("scene \"{}\"\n", s.name);
  for (const GameObject* root : s.roots()) WriteObject(*root, 1, out);
}

}  // namespace

std::string TreeDump::Write() {
  std::string out;
  Engine& e = Engine::Get();
  WriteScene(e.activeScene(), out);
  if (!e.keptScene().roots().empty()) WriteScene(e.keptScene(), out);
  return out;
}

}  // namespace cr
