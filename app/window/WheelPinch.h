#pragma once
// The mouse wheel as a pinch: a desktop player has no second finger, so each wheel step spreads
// (away from the player) or closes (toward the player) two fingers placed either side of the
// pointer, as a two-finger pinch on a phone does. The fingers go down at the first step, move on
// the ticks after it (a touch's first frame carries no movement), and are lifted as cancelled,
// so they press nothing, once the wheel has been still a moment. Main thread; the window calls
// Step for each wheel event and Update once per tick before the frame.
#include "engine/core/Math.h"

namespace cr {

class WheelPinch {
 public:
  // Injected finger ids, clear of the mouse (0) and the window's touches (1 up).
  static constexpr int kFingerA = 90;
  static constexpr int kFingerB = 91;
  static constexpr float kStartHalfSpan = 60;  // pixels either side of the pointer
  static constexpr float kStepFactor = 1.12f;  // the span's change per wheel step
  static constexpr double kIdleSeconds = 0.25;
  static constexpr float kMinHalfSpan = 8;

  // `steps` wheel steps (positive: away from the player) with the pointer at `at` (screen pixels).
  void Step(float steps, Vector2 at, double now);
  void Update(double now);
  bool active() const { return down_; }

 private:
  void Place(bool first);
  bool down_ = false;
  bool moved_ = false;  // the fingers have had their first frame
  Vector2 centre_{0, 0};
  float half_ = kStartHalfSpan;
  float target_ = kStartHalfSpan;
  double last_ = 0;
};

}  // namespace cr
