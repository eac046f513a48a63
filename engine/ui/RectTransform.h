#pragma once
// The rectangle of a UI element, relative to its parent's rectangle (the nearest ancestor with a
// RectTransform or a Canvas; an ancestor with neither counts as a zero-size rectangle at its local
// position). As in common engines:
//   the anchors (anchorMin, anchorMax) are fractions of the parent rectangle; equal anchors pin
//   the element to a point, different ones stretch it with the parent;
//   size = parent size * (anchorMax - anchorMin) + sizeDelta;
//   the pivot (a fraction of the element's own rectangle) sits at the anchor reference point
//   (the anchors blended by the pivot) plus anchoredPosition;
//   offsetMin / offsetMax are the distances of the lower-left / upper-right corners from their anchors.
// anchoredPosition is the object's local position (x, y): moving a UI object's local position moves
// it on screen, and the two never disagree. The object's local scale scales the element (and its
// children) about its pivot; rotation is not applied to UI rectangles.
// Units are canvas units (reference-resolution pixels); ScreenRect converts to screen pixels.
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiKind.h"

namespace cr {

class Canvas;

class RectTransform : public Component, public ClassKind<ui::kRectTransformBit> {
  CR_COMPONENT(RectTransform)
  enum class Axis { Horizontal, Vertical };

  RectTransform() = default;

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Makes the size along `axis` equal `size` with the current anchors (changes sizeDelta).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Convenience: stretch over the whole parent with the given insets (anchors 0..1, offsets).
  void Stretch(Vector2 insetMin = {0, 0}, Vector2 insetMax = {0, 0});

  // The element's own rectangle in its local units, relative to its pivot (x, y <= 0).
  Rect rect() const;
  // The rectangle in canvas units from the canvas's bottom-left corner, scales applied.
  Rect CanvasRect() const;
  // The rectangle in screen pixels, origin bottom-left (Screen::width x Screen::height).
  Rect ScreenRect() const;
  // The canvas this element is drawn on (the root canvas), or nullptr when it is on none.
  Canvas* canvas() const;

  static void DeclareFields(Fields<RectTransform>& f) {
    CR_FIELD(f, anchorMin);
    CR_FIELD(f, anchorMax);
    CR_FIELD(f, pivot);
    CR_FIELD(f, sizeDelta);
  }
};

// The screen rectangle of any UI object: its RectTransform's, a canvas object's whole canvas, or the
// zero-size rectangle at the position of an object with neither. Scenario taps aim at its centre.
Rect ScreenRectOf(const GameObject& go);
// The size of the object's rectangle in its own units (a canvas object: the canvas size; an object
// with no RectTransform: zero).
Vector2 LocalSizeOf(const GameObject& go);

}  // namespace cr
