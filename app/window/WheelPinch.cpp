/*
 * Step only records the wanted half span and Update moves the fingers to it, so several wheel
 * events in one tick merge into one move.
 */
#include "app/window/WheelPinch.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace cr {

void WheelPinch::Place(bool first) {
  const Vector2 a = centre_ - Vector2{half_, 0}, b = centre_ + Vector2{half_, 0};
  if (first) {
    Input::PointerDown(kFingerA, a);
    Input::PointerDown(kFingerB, b);
  } else {
    Input::PointerMove(kFingerA, a);
    Input::PointerMove(kFingerB, b);
  }
}

void WheelPinch::Step(float steps, Vector2 at, double now) {
  last_ = now;
  if (!down_) {
    down_ = true;
    moved_ = false;
    // Later steps ignore `at`: the centre holds until the fingers lift.
    centre_ = at;
    half_ = target_ = kStartHalfSpan;
    Place(true);
  }
  // Two steps from 60 give about 75.3; the floor keeps the fingers at least 16 pixels apart.
  target_ = std::max(kMinHalfSpan, target_ * std::pow(kStepFactor, steps));
}

void WheelPinch::Update(double now) {
  if (!down_) return;
  if (now - last_ > kIdleSeconds) {
    Input::Cancel(kFingerA);
    Input::Cancel(kFingerB);
    down_ = false;
    return;
  }
  // The first tick after the fingers went down is their first frame: they move from the next.
  if (!moved_) {
    moved_ = true;
    return;
  }
  if (half_ != target_) {
    half_ = target_;
    Place(false);
  }
}

}  // namespace cr
