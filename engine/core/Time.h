#pragma once
// Game time, fed by the frame loop. The engine never reads the wall clock: the front-end passes each
// frame's real duration (the window measures it; headless runs pass 1/60 s).
namespace cr {

struct Time {
  static inline float deltaTime = 0;          // scaled; equals fixedDeltaTime inside fixed steps
  static inline float unscaledDeltaTime = 0;  // real duration of this frame
  static inline float fixedDeltaTime = 0.02f;
  static inline float timeScale = 1;
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch does not run a burst of fixed steps
  static inline double time = 0;                 // scaled seconds since start (fixedTime inside fixed steps)
  static inline double unscaledTime = 0;
  static inline double realtimeSinceStartup = 0;
  static inline double fixedTime = 0;
  static inline long long frameCount = 0;
  static inline long long fixedStepCount = 0;
  static inline bool inFixedTimeStep = false;

  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    timeScale = 1;
    maximumDeltaTime = 1.0f / 3.0f;
    time = unscaledTime = realtimeSinceStartup = fixedTime = 0;
    frameCount = fixedStepCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace cr
