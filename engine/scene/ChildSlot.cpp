/*
 * Creates children and checks that they sit at their declared index under their declared name,
 * throwing on a mismatch.
 */
#include "engine/scene/ChildSlot.h"

#include <stdexcept>

#include <fmt/format.h>

namespace cr {

void ExpectChild(const Transform& parent, ChildSlot slot) {
  const int count = parent.childCount();
  const bool there = slot.index >= 0 && slot.index < count;
  // The range is tested first because GetChild throws its own std::out_of_range for a missing
  // index.
  if (there && parent.GetChild(slot.index).gameObject().name == slot.name) return;
  const std::string where =
      fmt::format("layout of \"{}\": child {} should be \"{}\"", parent.gameObject().Path(), slot.index, slot.name);
  if (!there) throw std::logic_error(fmt::format("{}, but it has {} children", where, count));
  throw std::logic_error(fmt::format("{}, found \"{}\"", where, parent.GetChild(slot.index).gameObject().name));
}

GameObject& CreateChild(GameObject& parent, ChildSlot slot) {
  GameObject& child = GameObject::Create(slot.name, parent);
  // Runs after the child is created; a throw here does not undo that.
  ExpectChild(parent.transform(), slot);
  return child;
}

}  // namespace cr
