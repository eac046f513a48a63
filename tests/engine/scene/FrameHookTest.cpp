#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Probe.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameModules.h"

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

// Frame modules of the test below, each counting its fixed steps. Modules are process-wide and
// stay registered: these do nothing else.
int joinedSteps[8] = {};
template <int N>
void CountJoinedStep(float) {
  ++joinedSteps[N];
}
constexpr FrameModule kJoining[] = {
    {.name = "test: joins 0", .fixedStep = &CountJoinedStep<0>},
    {.name = "test: joins 1", .fixedStep = &CountJoinedStep<1>},
    {.name = "test: joins 2", .fixedStep = &CountJoinedStep<2>},
    {.name = "test: joins 3", .fixedStep = &CountJoinedStep<3>},
    {.name = "test: joins 4", .fixedStep = &CountJoinedStep<4>},
    {.name = "test: joins 5", .fixedStep = &CountJoinedStep<5>},
    {.name = "test: joins 6", .fixedStep = &CountJoinedStep<6>},
    {.name = "test: joins 7", .fixedStep = &CountJoinedStep<7>},
};

// A component whose class needs the module it is given (as a collider needs physics).
struct NeedsModule : Component {
  CR_COMPONENT(NeedsModule)
  explicit NeedsModule(const FrameModule* m = nullptr) : module(m) {}
  const FrameModule* module;
  const FrameModule* FrameModuleNeeded() const override { return module; }
};

// A module whose step makes components that need modules not yet in the frame (a trigger building
// UI): the frame goes on calling the modules it has, and those that joined are called from then on.
using FrameModuleTest = EngineTest;

TEST_F(FrameModuleTest, ModulesThatJoinWhileTheFrameCallsThemAreCalledFromThenOn) {
  static constexpr FrameModule kBuilder{.name = "test: builds", .fixedStep = [](float) {
                                          static bool built = false;
                                          if (std::exchange(built, true)) return;
                                          for (const FrameModule& m : kJoining)
                                            GameObject::Create(m.name).AddComponent<NeedsModule>(&m);
                                        }};
  static int afterSteps = 0;
  static constexpr FrameModule kAfter{.name = "test: after the builder", .fixedStep = [](float) { ++afterSteps; }};
  GameObject::Create("builder").AddComponent<NeedsModule>(&kBuilder);
  GameObject::Create("after").AddComponent<NeedsModule>(&kAfter);
  Frames(1, Time::fixedDeltaTime);
  Frames(1, Time::fixedDeltaTime);
  EXPECT_EQ(afterSteps, 2);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(joinedSteps[n], 2) << n;
}

}  // namespace
}  // namespace cr::test
