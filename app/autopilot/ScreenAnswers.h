#pragma once
// How the autopilot answers the screen that closes a stage, as a player would: it notices a result
// screen ("EngindUI" or "EndingUITwo") when it is up, looks at it for a moment, lifts the steering
// finger if it is still down, and taps the screen's "Continue" button through input. It never calls
// game code or reads game fields: only objects on screen, their rectangles and what a press would hit.
//
// The autopilot calls Tick() once per tick, before the frame, and leaves the finger alone while
// resultScreenUp() is true (the run has ended; the screen owns the finger).
#include "engine/Object.h"

namespace cr {

class GameObject;

class ScreenAnswers {
 public:
  enum class Step {
    None,     // no result screen up
    Looking,  // a result screen is up; not tapped yet (reading it, or its button is not pressable yet)
    Tapped,   // Continue was tapped on this tick
    Waiting,  // tapped; waiting for the screen to go
  };

  static constexpr double kLookSeconds = 0.6;   // real seconds a player looks before tapping
  static constexpr double kRetrySeconds = 1.0;  // a tap that changed nothing is tried again after this
  static constexpr int kFinger = 0;

  Step Tick();
  // A result screen is up (the run of this stage is over).
  bool resultScreenUp() const { return screen_.alive(); }
  // Result screens answered since the last Reset().
  int answered() const { return answered_; }
  // Forgets the screen seen last (after a relaunch: the old world is gone).
  void Reset();

 private:
  Ref<GameObject> screen_;
  double seenAt_ = 0;
  double tappedAt_ = -1;
  int answered_ = 0;
};

}  // namespace cr
