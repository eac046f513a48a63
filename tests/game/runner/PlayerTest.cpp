#include "game/runner/Player.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/StageFixture.h"

namespace cr::test {
namespace {

// Frames of 0.02 s with the default fixed step of 0.02 s: one fixed step per frame.
struct PlayerTest : StageFixture {
  static constexpr Vector2 kFinger{360, 300};

  void SetUp() override {
    StageFixture::SetUp();
    LaunchAndStart();
    Frame();  // the spline reaches the follower
    // A fatal failure in SetUp keeps the test body from running, so no test works on a follower
    // that has no spline.
    ASSERT_TRUE(player().follower->spline);
  }
  SplineFollower& follower() { return *player().follower; }
  Transform& camera() { return player().mainCamera->transform(); }
  void SetOffset(float x) { follower().motion.offset = {x, 0}; }

  // One finger down, then a drag of `dx` pixels in the next frame.
  void Drag(float dx, int finger = 0, Vector2 at = kFinger) {
    Input::PointerDown(finger, at);
    Frame();
    Input::PointerMove(finger, at + Vector2(dx, 0));
    Frame();
  }
};

// Angles above 180 become their negative equivalents, so a roll to the left can be compared
// directly: 342.5 gives -17.5.
float Roll(const Transform& t) {
  float z = t.localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

// Each pixel is worth 0.06, so 100 pixels make 6. movePos has the opposite sign to the offset, and
// the camera shifts by 0.15 of it: -6 x 0.15 = -0.9.
TEST_F(PlayerTest, HundredPixelDragToTheRightMovesTheRunnerSixToTheRight) {
  SetOffset(0);
  const Vector3 cam = camera().localPosition();
  Drag(100);
  EXPECT_FLOAT_EQ(player().movePos.x, -6);
  EXPECT_FLOAT_EQ(player().movePos.z, 0);
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 6);
  EXPECT_NEAR(camera().localPosition().x, cam.x - 0.9f, 1e-5);
  EXPECT_EQ(follower().motion.rotationOffset, Vector3(0, 0, -6));
  EXPECT_NEAR(Roll(camera()), 6, 1e-3);
  EXPECT_NEAR(camera().localEulerAngles().x, 20, 1e-3) << "pitch is kept";
}

// The bounds are not symmetric: -17.5 on the left, 18 on the right. The tilt still follows the
// clamped offset even though the camera keeps its position.
TEST_F(PlayerTest, TargetPastABoundClampsToItWithoutMovingTheCamera) {
  struct Case {
    float from, dx, expected;
  };
  // 15 + 6 = 21 >= 18; a target exactly on a bound is set to it; -17.5 on the left.
  for (const Case& c : std::vector<Case>{{15, 100, 18}, {12, 100, 18}, {-11.5f, -100, -17.5f}, {-15, -100, -17.5f}}) {
    SetOffset(c.from);
    const Vector3 cam = camera().localPosition();
    Drag(c.dx);
    EXPECT_FLOAT_EQ(follower().motion.offset.x, c.expected) << c.from;
    EXPECT_EQ(camera().localPosition(), cam) << c.from;
    EXPECT_NEAR(Roll(camera()), c.expected, 1e-3) << c.from;
    EXPECT_EQ(follower().motion.rotationOffset, Vector3(0, 0, -c.expected));
    // Lifting the finger and letting two frames pass makes the next case start with a new touch.
    Input::PointerUp(0, kFinger);
    Frames(2);
  }
}

// The current offset is tested as well as the target: 19 - 6 = 13 would lie within the bounds, yet
// the runner stays at 19.
TEST_F(PlayerTest, OffsetOutsideTheBoundsIsNotSteered) {
  SetOffset(19);
  Drag(-100);
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 19);
}

TEST_F(PlayerTest, OnlyAMovingFirstTouchSteers) {
  SetOffset(0);
  Input::PointerDown(0, kFinger);
  Frame();  // began
  Frame();  // stationary
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 0);
  Input::PointerDown(1, {100, 100});
  Frame();
  Input::PointerMove(1, {300, 100});  // a second finger moves: ignored
  Frame();
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 0);
  // If the end of a touch steered, these 50 pixels would move the runner by 3.
  Input::PointerUp(0, kFinger + Vector2(50, 0));  // ends with a jump in position
  Frame();
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 0);
}

TEST_F(PlayerTest, ADragMovesTheRunnerAsFarAtAnyFrameRate) {
  // Two fixed steps a frame, one every other frame, and the window's and a slow phone's rates: a
  // drag of 100 pixels in ten moves is 100 x 0.02 x 3 = 6 to the right every time.
  for (const double dt : {0.02, 0.04, 0.01, 1.0 / 60, 0.05, 1.0 / 144}) {
    SetOffset(0);
    Input::PointerDown(0, kFinger);
    Frame(dt);
    for (int i = 1; i <= 10; ++i) {
      Input::PointerMove(0, kFinger + Vector2(10.0f * static_cast<float>(i), 0));
      Frame(dt);
    }
    Frames(3, dt);  // the finger rests: a movement still waiting for a fixed step is steered
    EXPECT_NEAR(follower().motion.offset.x, 6, 1e-3) << "frames of " << dt << " s";
    Input::PointerUp(0, kFinger);
    Frames(2, dt);
  }
}

TEST_F(PlayerTest, ADragIsMeasuredInPointsNotPixels) {
  Screen::pixelsPerPoint = 2;  // a picture of twice as many pixels as the page shows it at
  SetOffset(0);
  Drag(100);
  Screen::pixelsPerPoint = 1;
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 3);
}

TEST_F(PlayerTest, StuckRunnerStandsButStillSteers) {
  player().IsStuck = true;
  SetOffset(0);
  Drag(100);
  EXPECT_EQ(follower().followSpeed, 0);
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 6);
}

TEST_F(PlayerTest, StoppedRunnerNeitherRunsNorSteers) {
  player().Move_End();
  SetOffset(0);
  Drag(100);
  EXPECT_EQ(follower().followSpeed, 0);
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 0);
  EXPECT_TRUE(Debug::Contains("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
  player().Move_Start();
  Frame();
  EXPECT_EQ(follower().followSpeed, 48);
}

TEST_F(PlayerTest, StopInputEndsSteeringUntilTheSceneIsLoadedAgain) {
  player().StopInput();
  SetOffset(0);
  Drag(100);
  EXPECT_FLOAT_EQ(follower().motion.offset.x, 0);
  EXPECT_EQ(follower().followSpeed, 48);
  Launch();
  Frame();
  EXPECT_FALSE(player().InputStop);
}

TEST_F(PlayerTest, RunnerMovesAlongTheSpline) {
  const float before = follower().distance;
  Frames(50);  // one second
  // One frame covers 48 x 0.02 = 0.96, so the tolerance allows for about one frame more or less.
  EXPECT_NEAR(follower().distance - before, 48, 1);
  EXPECT_GT(player().transform().position().z, 40);
}

TEST_F(PlayerTest, StartTouchSetsBothFlags) {
  player().IsStart = false;
  player().StartTouch();
  EXPECT_TRUE(player().IsStart);
  EXPECT_TRUE(player().isStartTouched);
}

// Counts each flame's own active flag, whatever the state of its parents.
int LitFlames() {
  int n = 0;
  for (Transform* f : StageFixture::Obj("Flames").transform().children()) n += f->gameObject().activeSelf() ? 1 : 0;
  return n;
}

TEST_F(PlayerTest, ActiveFireLightsDistinctFlamesAndKeepsFlameFourLit) {
  // Two draws hit a flame already lit; they do not count.
  Random::Script({1, 1, 3, 3, 4});
  // The first argument sets how many flames burn: 0, 1 and 2 give 1, 3 and 5. Comparing
  // activeCount with the flames really lit would expose a repeated draw counted as a new flame.
  player().ActiveFire(1, true);
  EXPECT_EQ(player().activeCount, 3);
  EXPECT_EQ(LitFlames(), 3);
  EXPECT_TRUE(Obj("Flame4").activeSelf());
  player().ActiveFire(0, false);
  EXPECT_EQ(player().activeCount, 1);
  EXPECT_EQ(LitFlames(), 1);
  EXPECT_TRUE(Obj("Flame4").activeSelf()) << "flame 4 is never put out";
  player().ActiveFire(2, true);
  EXPECT_EQ(LitFlames(), 5);
}

// While isBig is set the first argument no longer matters: lighting with 0 gives all five, and
// putting out with 2 leaves one.
TEST_F(PlayerTest, BigRunnerLightsAllOrOne) {
  gm().isBig = true;
  player().ActiveFire(0, true);
  EXPECT_EQ(LitFlames(), 5);
  Random::Script({0, 1, 2, 3});
  player().ActiveFire(2, false);
  EXPECT_EQ(LitFlames(), 1);
}

}  // namespace
}  // namespace cr::test
