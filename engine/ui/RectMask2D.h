#pragma once
// A rectangular mask for a branch of the UI: the children of its object (and everything below them)
// are drawn only inside the object's rectangle, and a press lands on them only inside it too, so a
// card scrolled out of a list's view neither shows over what is around the list nor takes a press
// meant for it. Masks inside masks intersect. The object's own graphics are not clipped (they lie in
// its rectangle anyway). A disabled mask, or one on an inactive object, clips nothing.
//
// The draw list (UiDrawList) carries each graphic's clip rectangle and the event system's hit walk
// skips a masked branch for a press outside it; the mask itself only marks the object.
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiKind.h"

namespace cr {

class RectMask2D : public Component, public ClassKind<ui::kRectMaskBit> {
  CR_COMPONENT(RectMask2D)
  RectMask2D() = default;

  // An enabled mask on the object, which is active.
  static bool On(const GameObject& go);
  // The screen rectangle (pixels, origin bottom-left, as ScreenRectOf) the object is drawn in: the
  // intersection of the rectangles of the masking objects above it; `clipped` is false, and the
  // result the whole screen, when there are none.
  static Rect ClipOf(const GameObject& go, bool& clipped);

  static void DeclareFields(Fields<RectMask2D>&) {}
};

namespace ui {
// The overlap of two rectangles; zero width or height when they do not overlap.
Rect Intersection(const Rect& a, const Rect& b);
}  // namespace ui

}  // namespace cr
