// The window's wheel as a two-finger pinch, on a zoomable picture.
#include "app/window/WheelPinch.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/collection/PinchToZoom.h"

namespace cr {
namespace {

// A picture that is zoomed through the engine's input. Time is advanced by hand, so how long the
// wheel holds its fingers down does not depend on the real clock.
struct WheelPinchTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    GameObject& go = GameObject::Create("img");
    target = &go.AddComponent<RectTransform>();
    go.AddComponent<PinchToZoom>()._zoomTargetRt = target;
  }
  void TearDown() override { Engine::Reset(); }
  // One window tick: the wheel's update, then a frame of one fixed step.
  void Tick() {
    now += 0.02;
    wheel.Update(now);
    Engine::Get().Frame(0.02);
  }
  float Scale() const { return target->transform().localScale().x; }

  WheelPinch wheel;
  RectTransform* target = nullptr;
  double now = 0;
};

TEST_F(WheelPinchTest, StepsAwayZoomInStepsTowardZoomOutAndTheFingersLiftWithoutAPress) {
  for (int i = 0; i < 4; ++i) {
    wheel.Step(1, {360, 640}, now);
    Tick();
  }
  Tick();
  const float zoomed = Scale();
  EXPECT_GT(zoomed, 1.05f);
  // The fingers stay down between steps, so one more tick after the last step still finds two
  // touches.
  EXPECT_EQ(Input::touchCount(), 2);
  for (int i = 0; i < 3; ++i) {
    wheel.Step(-1, {360, 640}, now);
    Tick();
  }
  Tick();
  // Three steps back undo part of the four forward, and the scale does not fall below 1.
  EXPECT_LT(Scale(), zoomed);
  EXPECT_GE(Scale(), 1.0f);

  // 20 ticks of 0.02 are 0.4 seconds without a step, long enough for both fingers to lift.
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_FALSE(wheel.active());
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::IsPointerDown(WheelPinch::kFingerA));
}

}  // namespace
}  // namespace cr
