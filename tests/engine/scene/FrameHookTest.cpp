#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Probe.h"
#include "engine/core/Time.h"

namespace cr::test {
namespace {

// Overrides every per-frame hook and hands each on to its base class, as a component extending
// another one does.
struct Ticker : MonoBehaviour {
  CR_COMPONENT(Ticker)
  void FixedUpdate() override {
    HookLog().push_back(name() + ".FixedUpdate");
    MonoBehaviour::FixedUpdate();
  }
  void Update() override {
    HookLog().push_back(name() + ".Update");
    MonoBehaviour::Update();
  }
  void LateUpdate() override {
    HookLog().push_back(name() + ".LateUpdate");
    MonoBehaviour::LateUpdate();
  }
};

// Switches another object's component off or away from inside one hook (the case's), once.
struct Switcher : MonoBehaviour {
  CR_COMPONENT(Switcher)
  enum class Act { None, Disable, Destroy, DestroyImmediate };
  Act act = Act::None;
  std::string in;  // the hook that acts
  Ref<Ticker> target;
  void FixedUpdate() override { Do("FixedUpdate"); }
  void Update() override { Do("Update"); }
  void LateUpdate() override { Do("LateUpdate"); }
  void Do(const char* hook) {
    if (in != hook || !target) return;
    const Act a = std::exchange(act, Act::None);
    if (a == Act::Disable) target->SetEnabled(false);
    if (a == Act::Destroy) Destroy(target->gameObject());
    if (a == Act::DestroyImmediate) Engine::Get().DestroyImmediate(target->gameObject());
  }
};

class FrameHookTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // How often `who`'s hook of this case is in the log.
  static int Calls(const std::string& who) {
    const std::string entry = who + "." + GetParam();
    int n = 0;
    for (const std::string& e : HookLog()) n += e == entry ? 1 : 0;
    return n;
  }
  static void Frame() { Frames(1, Time::fixedDeltaTime); }  // one fixed step a frame
};

TEST_P(FrameHookTest, AnOverrideThatCallsItsBaseIsCalledEveryFrame) {
  GameObject::Create("t").AddComponent<Ticker>();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Calls("t"), 3);
}

TEST_P(FrameHookTest, AStartedComponentDisabledGetsNoHookUntilEnabledAgain) {
  auto& t = GameObject::Create("t").AddComponent<Ticker>();
  Frame();
  t.SetEnabled(false);
  HookLog().clear();
  Frame();
  Frame();
  EXPECT_EQ(Calls("t"), 0);
  t.SetEnabled(true);
  Frame();
  Frame();
  EXPECT_EQ(Calls("t"), 2);
}

// Switched off from inside the same hook's walk by a component that comes before it; one after it
// is called as ever.
TEST_P(FrameHookTest, AComponentDisabledOrDestroyedDuringTheWalk) {
  struct Step {
    Switcher::Act act;
    int callsThatFrame;  // of the target's hook, in the frame of the switch
  };
  const Step steps[] = {
      {Switcher::Act::Disable, 0},
      {Switcher::Act::Destroy, 1},  // a destroy waits for the frame's end
      {Switcher::Act::DestroyImmediate, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.act));
    Engine::Reset();
    HookLog().clear();
    auto& sw = GameObject::Create("sw").AddComponent<Switcher>();
    sw.target = &GameObject::Create("t").AddComponent<Ticker>();
    GameObject::Create("after").AddComponent<Ticker>();
    Frame();
    sw.in = GetParam();
    sw.act = s.act;
    HookLog().clear();
    Frame();
    EXPECT_EQ(Calls("t"), s.callsThatFrame);
    EXPECT_EQ(Calls("after"), 1);
    HookLog().clear();
    Frame();
    EXPECT_EQ(Calls("t"), 0);
    EXPECT_EQ(Calls("after"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Hooks, FrameHookTest, ::testing::Values("FixedUpdate", "Update", "LateUpdate"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace cr::test
