#pragma once
// Turns touches into UI pointer events. Once installed (with the first Graphic), the frame loop calls
// ProcessFrame() once a frame, before Update, after input was sampled; Engine::Reset() calls Reset().
//
// Hits: RaycastAll(p) lists the graphics under screen point p, topmost first. A graphic counts when
// its object is active, the component enabled, raycastTarget set, p inside its ScreenRect and inside
// the rectangle of every RectMask2D above it, and no enabled canvas group above it has
// blocksRaycasts off; alpha does not matter (an invisible panel still catches presses). Topmost =
// drawn last: higher canvas sortingOrder, then later in hierarchy order (children over parents,
// later siblings over earlier ones) — the order of UiDrawList().
//
// Per finger (Input touches, by fingerId):
//   Began: the topmost hit is the pressed element. OnPointerDown goes to the nearest object, from the
//     hit up through its parents, that has an IPointerDownHandler (else the nearest with an
//     IPointerClickHandler becomes the pressed object); the nearest IDragHandler object is
//     remembered for a drag. An element covered by another never sees the press.
//   Moved: once the finger is `pixelDragThreshold` pixels from where it went down, the drag object
//     gets OnBeginDrag, then OnDrag with each frame's movement (delta) until the finger lifts. A drag
//     that starts on another object than the pressed one cancels the press (OnPointerUp, no click).
//   Ended: OnPointerUp to the pressed object; OnPointerClick to it when the finger lifts over an
//     element whose nearest click handler is that same object; OnEndDrag when dragging.
//   Canceled: as Ended, without the click.
// Each handler runs under the engine's safety net: an exception is logged with the component and the
// event. Events go to every enabled handler component of the chosen object.
#include <vector>

#include "engine/core/Math.h"

namespace cr {

class Graphic;
class GameObject;

class EventSystem {
 public:
  static inline float pixelDragThreshold = 10;
  // Puts ProcessFrame and Reset into the frame loop (once; the first Graphic on an object does it).
  static void Install();

  static void ProcessFrame();
  static void Reset();

  static std::vector<Graphic*> RaycastAll(Vector2 screenPos);
  // The finger is down and its current position is over a UI element (a raycast hit).
  static bool IsPointerOverUI(int fingerId);
  // Some UI element is under this screen point.
  static bool IsPointerOverUI(Vector2 screenPos);
  // The object that took the finger's press (nullptr when none or lifted).
  static GameObject* PressedObject(int fingerId);
};

}  // namespace cr
