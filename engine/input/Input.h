#pragma once
// Touch and pointer input. The front-ends (window, scenario runner, autopilot) report raw pointer
// events with PointerDown/PointerMove/PointerUp at any time; BeginFrame, called by the frame loop at
// the start of every frame, turns them into this frame's touches:
//   Began       on the frame a finger went down (at its latest position, no delta);
//   Moved       its position changed since the last frame (deltaPosition = the change);
//   Stationary  still down, not moved;
//   Ended       on the frame it went up (then it is gone the next frame);
//   Canceled    Cancel() was called for it (also gone the next frame).
// A finger that goes down and up between two frames shows Began on the next frame and Ended on the
// one after, so no tap is lost. Touches are listed in the order the fingers went down.
// Screen coordinates are pixels with the origin at the bottom-left of the screen (Screen).
// Touch 0 (the first finger) also drives the mouse position and mouse button 0.
#include <vector>

#include "engine/core/Math.h"

namespace cr {

struct Screen {
  static inline int width = 720;
  static inline int height = 1280;
  // Screen pixels per point of the display (a CSS pixel in the page, whose picture may have more or
  // fewer pixels than the page shows it at); the front-end sets it, 1 elsewhere.
  static inline float pixelsPerPoint = 1;
  static void Reset() {
    width = 720;
    height = 1280;
    pixelsPerPoint = 1;
  }
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Frame side.
  static void BeginFrame();
  static void Reset();  // no fingers, no touches, default screen size

  static int touchCount();
  // Throws std::out_of_range for an index outside [0, touchCount()).
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();

  static Vector2 mousePosition();
  // Only button 0 exists; other buttons read as released.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame

  // Injection side (any time between frames; main thread).
  static void PointerDown(int id, Vector2 screenPos);
  static void PointerMove(int id, Vector2 screenPos);
  static void PointerUp(int id, Vector2 screenPos);
  static void Cancel(int id);
  // Fingers currently held down in the raw state.
  static bool IsPointerDown(int id);
};

}  // namespace cr
