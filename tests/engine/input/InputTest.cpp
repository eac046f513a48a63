/*
 * Checks how raw pointer events turn into touches and a mouse. Each test injects events with
 * PointerDown, PointerMove and PointerUp, calls BeginFrame to take them in, then reads the state
 * for that frame. That order matters, because the touch and mouse queries describe the last
 * BeginFrame. Input is static state shared by all the tests, so the fixture resets it around each
 * one.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace cr {
namespace {

struct InputTest : ::testing::Test {
  // Without the reset, a finger left down by one test would still count in the next, as finger 5
  // would after the two-finger test.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

// One frame: raw events injected before it, then what touch 0 shows.
struct Step {
  enum Op { None, Down, Move, Up, DownUp } op;
  Vector2 pos;
  // When this is 0, the remaining fields are fillers and are not compared.
  int count;
  TouchPhase phase;
  Vector2 position;
  Vector2 delta;
};

TEST_F(InputTest, PhasesOfOneFinger) {
  // The rows build on each other, so their order matters. Each delta is measured from the previous
  // frame's position: {40, 25} after {10, 20} gives {30, 5}.
  const Step steps[] = {
      {Step::Down, {10, 20}, 1, TouchPhase::Began, {10, 20}, {0, 0}},
      {Step::None, {}, 1, TouchPhase::Stationary, {10, 20}, {0, 0}},
      {Step::Move, {40, 25}, 1, TouchPhase::Moved, {40, 25}, {30, 5}},
      {Step::Move, {40, 25}, 1, TouchPhase::Stationary, {40, 25}, {0, 0}},  // moved back to the same place
      {Step::Up, {45, 25}, 1, TouchPhase::Ended, {45, 25}, {5, 0}},
      {Step::None, {}, 0, TouchPhase::Began, {}, {}},
      {Step::DownUp, {7, 8}, 1, TouchPhase::Began, {7, 8}, {0, 0}},  // a tap inside one frame
      {Step::None, {}, 1, TouchPhase::Ended, {7, 8}, {0, 0}},
      {Step::None, {}, 0, TouchPhase::Began, {}, {}},
  };
  int frame = 0;
  for (const Step& s : steps) {
    switch (s.op) {
      case Step::Down: Input::PointerDown(0, s.pos); break;
      case Step::Move: Input::PointerMove(0, s.pos); break;
      case Step::Up: Input::PointerUp(0, s.pos); break;
      case Step::DownUp:
        Input::PointerDown(0, s.pos);
        Input::PointerUp(0, s.pos);
        break;
      case Step::None: break;
    }
    Input::BeginFrame();
    // This has to stop the test on a mismatch, since GetTouch(0) throws when there is no touch.
    ASSERT_EQ(Input::touchCount(), s.count) << "frame " << frame;
    if (s.count > 0) {
      const Touch& t = Input::GetTouch(0);
      EXPECT_EQ(t.phase, s.phase) << "frame " << frame;
      EXPECT_EQ(t.position, s.position) << "frame " << frame;
      EXPECT_EQ(t.deltaPosition, s.delta) << "frame " << frame;
    }
    ++frame;
  }
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, SeveralMovesInOneFrameAddUpAndASecondFingerComesSecond) {
  // Ids 3 and 5 differ from the indices 0 and 1, so mixing up the two would fail.
  Input::PointerDown(3, {0, 0});
  Input::BeginFrame();
  Input::PointerMove(3, {10, 0});
  // The moves add (10, 0) and (15, 4), giving (25, 4) for the frame.
  Input::PointerMove(3, {25, 4});
  Input::PointerDown(5, {300, 300});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(25, 4));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // The same finger lifted and pressed again before a frame: Ended first, then a new Began.
  Input::PointerUp(3, {25, 4});
  Input::PointerDown(3, {50, 50});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Finger 3 lost its place when it ended, so finger 5 moves up to index 0 and the new press
  // follows it.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(50, 50));
}

TEST_F(InputTest, TheFirstFingerDrivesTheMouse) {
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::PointerDown(0, {100, 200});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
  Input::PointerDown(1, {600, 600});  // a second finger does not take the mouse
  Input::PointerMove(0, {110, 190});
  Input::BeginFrame();
  // The button is still held, but Down is true only in the frame of the press.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(110, 190));
  Input::PointerUp(0, {110, 190});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(110, 190));  // stays where the finger left
  EXPECT_EQ(Screen::width, 720);
  EXPECT_EQ(Screen::height, 1280);
}

}  // namespace
}  // namespace cr
