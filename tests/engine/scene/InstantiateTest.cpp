/*
 * Covers copying a template object tree into the live world, and the pose arithmetic such copies
 * rely on. A template is built like any other object, but its components' hooks stay silent until
 * it is instantiated or moved out of the template store; the Probe entries in the shared hook log
 * show when that happens. The last tests check Euler angles and parent-child world poses with
 * numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/Probe.h"

namespace cr::test {
namespace {

struct TrapBtnLike : MonoBehaviour {
  CR_COMPONENT(TrapBtnLike)
  Ref<GameObject> trap;
  Ref<GameObject> outside;
  std::vector<Ref<Transform>> marks;
};

TEST_F(EngineTest, InstantiateRepointsInternalReferencesAndKeepsOutsideOnes) {
  GameObject& outside = GameObject::Create("World");
  GameObject& templ = Engine::Get().CreateTemplate("Map");
  GameObject& trap = GameObject::Create("Trap", templ);
  GameObject& button = GameObject::Create("TrapBtn", templ);
  auto& tb = button.AddComponent<TrapBtnLike>();
  tb.trap = &trap;
  tb.outside = &outside;
  // One reference to a sibling and one to the template's own root: the copy must map both kinds,
  // also inside a vector.
  tb.marks = {&trap.transform(), &templ.transform()};
  templ.transform().SetLocalPosition({0, 0, 5});

  GameObject& copy = Instantiate(templ, Vector3(1, 2, 3), math::Euler(0, 90, 0));
  EXPECT_EQ(copy.name, "Map");
  auto* ctb = copy.transform().GetChild(1).gameObject().GetComponent<TrapBtnLike>();
  ASSERT_NE(ctb, nullptr);
  EXPECT_EQ(ctb->trap.get(), &copy.transform().GetChild(0).gameObject());
  EXPECT_NE(ctb->trap.get(), &trap);
  EXPECT_EQ(ctb->outside.get(), &outside);
  EXPECT_EQ(ctb->marks[1].get(), &copy.transform());
  EXPECT_NEAR(copy.transform().position().x, 1, 1e-5);
  EXPECT_NEAR(copy.transform().eulerAngles().y, 90, 1e-3);
  // The template itself is outside every scene: Find never sees it, the copy is live.
  EXPECT_EQ(Engine::Get().Find("Map"), &copy);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_FALSE(templ.activeInHierarchy());
}

TEST_F(EngineTest, ATemplateMovedIntoASceneTicksLikeItsObjects) {
  // Templates stay out of the frame's walks until they leave the template store, by either way out.
  GameObject& world = GameObject::Create("World");
  GameObject& reparented = Engine::Get().CreateTemplate("Reparented");
  GameObject::Create("Child", reparented).AddComponent<Probe>("child");
  GameObject& kept = Engine::Get().CreateTemplate("Kept");
  kept.AddComponent<Probe>("kept");
  Frames(1);
  EXPECT_TRUE(HookLog().empty());
  reparented.transform().SetParent(&world.transform(), false);
  DontDestroyOnLoad(kept);
  Frames(1);
  // Awake and OnEnable follow the order in which the two templates left the store, child first.
  // Both Starts then come before either Update.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"child.Awake", "child.OnEnable", "kept.Awake", "kept.OnEnable",
                                                 "child.Start", "kept.Start", "child.Update", "kept.Update"}));
}

TEST_F(EngineTest, InstantiatedCopyGetsAwakeAndStart) {
  GameObject& templ = Engine::Get().CreateTemplate("T");
  templ.AddComponent<Probe>("t");
  EXPECT_TRUE(HookLog().empty());
  Instantiate(templ);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  Frames(1);
  EXPECT_EQ(HookLog().at(2), "t.Start");
}

TEST_F(EngineTest, EulerAnglesReadBackInZxyOrderNormalised) {
  struct Case {
    Vector3 in, out;
  };
  // Angles read back in the range from 0 up to 360: -10 becomes 350, 370 becomes 10 and -45
  // becomes 315.
  for (const Case& c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, 0, 0}, {350, 0, 0}}, Case{{0, 370, 0}, {0, 10, 0}},
                        Case{{0, 0, -90}, {0, 0, 270}}, Case{{30, -45, 60}, {30, 315, 60}}}) {
    GameObject& go = GameObject::Create("E");
    go.transform().SetLocalEulerAngles(c.in);
    const Vector3 e = go.transform().localEulerAngles();
    EXPECT_NEAR(e.x, c.out.x, 1e-3);
    EXPECT_NEAR(e.y, c.out.y, 1e-3);
    EXPECT_NEAR(e.z, c.out.z, 1e-3);
  }
  // Z-X-Y: roll first, then pitch, then yaw — a roll of 90 then yaw of 90 sends right (+X) to down.
  const Vector3 v = math::Euler(0, 90, 90) * Vector3(1, 0, 0);
  EXPECT_NEAR(v.y, 1, 1e-5);
}

TEST_F(EngineTest, ChildWorldPoseFollowsParent) {
  GameObject& p = GameObject::Create("P");
  GameObject& c = GameObject::Create("C", p);
  c.transform().SetLocalPosition({0, 0, 2});
  p.transform().SetPosition({1, 0, 0});
  p.transform().SetEulerAngles({0, 90, 0});
  // A yaw of 90 turns the child's local +z to world +x, so its offset of 2 adds to the parent's x:
  // 1 + 2 = 3, with nothing left on z.
  EXPECT_NEAR(c.transform().position().x, 3, 1e-5);
  EXPECT_NEAR(c.transform().position().z, 0, 1e-5);
  c.transform().SetParent(nullptr);  // detaching keeps the world pose
  EXPECT_NEAR(c.transform().position().x, 3, 1e-5);
  EXPECT_EQ(c.transform().parent(), nullptr);
}

}  // namespace
}  // namespace cr::test
