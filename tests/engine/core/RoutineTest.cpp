/*
 * Checks when coroutines run, pause and stop, by driving the engine frame by frame. The routines
 * of Runner append a word to steps as they pass a point, and the tests compare that list or count
 * the frames until a word turns up. A started routine runs at once up to its first wait, so a step
 * before that wait is there before any frame has run, which the expected counts include.
 */
#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace cr::test {
namespace {

struct Runner : MonoBehaviour {
  CR_COMPONENT(Runner)
  std::vector<std::string> steps;
  Ref<GameObject> toDeactivate;

  Routine Scaled() {
    steps.push_back("begin");
    co_await WaitForSeconds{1.0f};
    steps.push_back("scaled");
  }
  Routine Real() {
    co_await WaitForSecondsRealtime{1.0f};
    steps.push_back("real");
  }
  Routine Loop() {
    while (true) {
      steps.push_back("tick");
      co_await NextFrame{};
    }
  }
  Routine SwitchOffMidStep() {
    steps.push_back("before");
    gameObject().SetActive(false);
    steps.push_back("after");  // the step in progress still finishes
    co_await NextFrame{};
    steps.push_back("never");
  }
  Routine Child() {
    co_await WaitForSeconds{0.5f};
    steps.push_back("child");
  }
  Routine Parent() {
    co_await StartCoroutine(Child());
    steps.push_back("parent");
  }
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  // The caller keeps ownership of the flag, which must outlive the wait, as the condition reads it
  // through the pointer.
  Routine UntilFlag(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    steps.push_back("flag");
  }
  Routine FixedAndEnd() {
    co_await WaitForFixedUpdate{};
    steps.push_back("fixed@" + std::to_string(Time::fixedStepCount));
    co_await WaitForEndOfFrame{};
    steps.push_back("end@" + std::to_string(Time::frameCount));
  }
};

Runner& MakeRunner() { return GameObject::Create("Runner").AddComponent<Runner>(); }

// Counts frames from 1 and stops in the one where the step appears. A step already present still
// costs one frame, and -1 means that the limit ran out.
int FramesUntil(Runner& r, const std::string& step, int limit = 1000) {
  for (int i = 1; i <= limit; ++i) {
    Engine::Get().Frame(1.0 / 60);
    if (std::find(r.steps.begin(), r.steps.end(), step) != r.steps.end()) return i;
  }
  return -1;
}

TEST_F(EngineTest, ScaledAndRealWaitsWithHalfTimeScale) {
  Time::timeScale = 0.5f;
  Runner& r = MakeRunner();
  r.StartCoroutine(r.Scaled());
  r.StartCoroutine(r.Real());
  EXPECT_EQ(r.steps, std::vector<std::string>{"begin"});  // runs at once up to the first wait
  // One real second is 60 frames of 1/60 s. At half scale each frame adds 1/120 s to scaled time,
  // so the scaled wait needs 60 more.
  EXPECT_EQ(FramesUntil(r, "real"), 60);
  EXPECT_EQ(FramesUntil(r, "scaled"), 60);  // 120 frames in all: scaled time runs at half speed
  EXPECT_NEAR(Time::time, 1.0, 1e-3);
}

TEST_F(EngineTest, ZeroTimeScaleHoldsScaledWaitsButNotRealOnes) {
  Time::timeScale = 0;
  Runner& r = MakeRunner();
  r.StartCoroutine(r.Scaled());
  r.StartCoroutine(r.Real());
  Frames(120);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"begin", "real"}));
}

TEST_F(EngineTest, RoutineStopsWhenOwnerIsDeactivatedAfterFinishingItsStep) {
  Runner& r = MakeRunner();
  r.StartCoroutine(r.SwitchOffMidStep());
  // Turning the object on again must not revive the routine that was stopped: "never" stays out of
  // the list.
  r.gameObject().SetActive(true);
  Frames(5);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"before", "after"}));
}

TEST_F(EngineTest, RoutineStopsWhenOwnerIsDestroyed) {
  Runner& r = MakeRunner();
  r.StartCoroutine(r.Loop());
  Frames(2);
  const std::size_t ticks = r.steps.size();
  EXPECT_EQ(ticks, 3u);
  Destroy(r.gameObject());
  Frames(3);
  EXPECT_EQ(Engine::Get().runningRoutines(), 0u);
}

TEST_F(EngineTest, AwaitingAStartedRoutineResumesWhenItEnds) {
  Runner& r = MakeRunner();
  r.StartCoroutine(r.Parent());
  const int frames = FramesUntil(r, "parent");
  // Half a second is 30 frames; the parent goes on in the same frame in which the child ends, so
  // no 31st is needed.
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(EngineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
  Runner& r = MakeRunner();
  r.StartCoroutine(r.Throws());
  r.StartCoroutine(r.Loop());
  Frames(3);
  EXPECT_TRUE(Debug::Contains("routine of Runner on 'Runner' ended by an exception: boom"));
  // One tick at the start and three from the frames: the other routine's exception does not hold
  // this one up.
  EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "tick"), 4);
}

TEST_F(EngineTest, WaitUntilAndFixedAndEndOfFrame) {
  Runner& r = MakeRunner();
  bool flag = false;
  r.StartCoroutine(r.UntilFlag(&flag));
  r.StartCoroutine(r.FixedAndEnd());
  Frames(3);
  EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "flag"), 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "flag"), 1);
  // The first frame of 1/60 s holds no fixed step of 0.02 s; the second does.
  EXPECT_EQ(r.steps[0], "fixed@1");
  EXPECT_EQ(r.steps[1], "end@2");
}

// A fixed-step or end-of-frame wait begun after frames in which nothing waited that way is met at
// its first chance, and so is one begun again right after the last one was met.
TEST_F(EngineTest, FixedAndEndOfFrameWaitsBegunAfterQuietFramesAreMetAtTheirFirstChance) {
  Runner& r = MakeRunner();
  for (int round = 0; round < 2; ++round) {
    r.steps.clear();
    Frames(5);  // nothing waits for a fixed step or the end of a frame here
    // The number that the next fixed step will carry, taken before the wait begins; a later number
    // would mean that a step was missed.
    const long long firstStep = Time::fixedStepCount + 1;
    r.StartCoroutine(r.FixedAndEnd());
    while (r.steps.empty()) Frames(1);
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_EQ(r.steps[0], "fixed@" + std::to_string(firstStep));
    EXPECT_EQ(r.steps[1], "end@" + std::to_string(Time::frameCount));  // in the frame of that step
  }
}

TEST_F(EngineTest, StartingOnAnInactiveObjectIsRefused) {
  Runner& r = MakeRunner();
  r.gameObject().SetActive(false);
  Coroutine c = r.StartCoroutine(r.Loop());
  // A refused start still returns a handle, which reports done, and not even the part before the
  // first wait has run.
  EXPECT_TRUE(c.done());
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(Debug::Contains("couldn't be started because the game object 'Runner' is inactive"));
}

}  // namespace
}  // namespace cr::test
