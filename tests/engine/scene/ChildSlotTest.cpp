/*
 * Checks that a child slot, an index paired with a name, ties a child's place under its parent to
 * what it is called. Children are made in slot order and read back by slot; a mismatch surfaces as
 * a thrown std::logic_error, whose text LayoutError turns into a string to compare.
 */
#include "engine/scene/ChildSlot.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Probe.h"

namespace cr::test {
namespace {

constexpr ChildSlot kFirst{0, "First"};
constexpr ChildSlot kSecond{1, "Second"};

// The message a layout check throws, or "" when it passes.
template <typename F>
std::string LayoutError(F&& check) {
  try {
    check();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

TEST_F(EngineTest, ChildrenCreatedThroughTheirSlotsLandThereAndAreReadBack) {
  GameObject& root = GameObject::Create("Root");
  GameObject& first = CreateChild(root, kFirst);
  GameObject& second = CreateChild(root, kSecond);
  EXPECT_EQ(first.name, "First");
  EXPECT_EQ(&ChildAt(root.transform(), kSecond), &second.transform());
  EXPECT_EQ(LayoutError([&] { ExpectChild(root.transform(), kFirst); }), "");
}

TEST_F(EngineTest, APartAddedInFrontOfASlotFailsTheBuildNamingTheObject) {
  GameObject& root = GameObject::Create("Root");
  GameObject& holder = GameObject::Create("Holder", root);
  CreateChild(holder, kFirst);
  GameObject::Create("Extra", holder);
  EXPECT_EQ(LayoutError([&] { CreateChild(holder, kSecond); }),
            "layout of \"Root/Holder\": child 1 should be \"Second\", found \"Extra\"");
  // Root's one child is Holder, at index 0, so index 3 has no name to quote and the message gives
  // the child count instead.
  EXPECT_EQ(LayoutError([&] { ExpectChild(root.transform(), ChildSlot{3, "Missing"}); }),
            "layout of \"Root\": child 3 should be \"Missing\", but it has 1 children");
}

}  // namespace
}  // namespace cr::test
