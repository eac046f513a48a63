#pragma once
// The pieces the UI's walks share, so that a walk down the tree gives exactly what asking for one
// element at a time gives (ScreenRectOf, UiGraphics, CanvasGroup::BlocksRaycasts): the same steps,
// in the same order, on the same numbers.
#include <vector>

#include "engine/core/Math.h"

namespace cr {

class Canvas;
class GameObject;
class RectTransform;

namespace ui {

// An element's placement in canvas units: where its pivot is, how much its ancestors' and its own
// scales magnify it, and its size in its own units.
struct Frame {
  Vector2 pivotPos{0, 0};
  Vector2 scale{1, 1};
  Vector2 size{0, 0};
  Vector2 pivot{0.5f, 0.5f};
};

// The frame of a root canvas's object: the whole canvas.
Frame CanvasFrame(const Canvas& root);
// The frame of an object on no canvas at all is placed in this one (the default canvas's).
Frame ScreenFrame();
// The frame of `go` (not a root canvas's object) inside its parent's frame `parent`; `rect` is the
// object's RectTransform (go.GetComponent<RectTransform>()) when the caller has it at hand.
Frame ChildFrame(const Frame& parent, const GameObject& go);
Frame ChildFrame(const Frame& parent, const GameObject& go, const RectTransform* rect);
// The frame's rectangle in canvas units, and that in screen pixels for a canvas of `scale`.
Rect RectOf(const Frame& f);
Rect ScreenRectOf(const Frame& f, float scale);

// The root canvases shown (enabled, on active objects, each its object's first canvas, no canvas
// above it, in a loaded scene), in drawing order: by sortingOrder, ties in hierarchy order.
void ShownRootCanvases(std::vector<Canvas*>& out);

// Whether the enabled canvas groups on the object itself let presses through; `stopsHere` is set
// when one of them ignores its parents' groups (see CanvasGroup).
bool GroupsOnLetPressesThrough(const GameObject& go, bool& stopsHere);

}  // namespace ui
}  // namespace cr
