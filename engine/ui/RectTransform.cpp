/*
 * Computes UI rectangles by passing frames down from the root canvas, or from a screen-sized frame
 * when there is none. A frame keeps its size unscaled beside the accumulated scale and the pivot's
 * place in canvas units; only RectOf combines them, and ScreenRectOf then converts to pixels.
 * Nothing is cached, so each query climbs the parents again and reflects the current anchors and
 * local positions. The setters change only anchors, sizeDelta and the object's local position.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiKind.h"
#include "engine/ui/UiWalk.h"

namespace cr {

namespace ui {

Frame CanvasFrame(const Canvas& root) {
  Frame f;
  f.size = root.size();
  f.pivotPos = f.size * 0.5f;
  return f;
}

Frame ScreenFrame() {
  Frame f;
  f.size = Canvas::SizeFor();
  f.pivotPos = f.size * 0.5f;
  return f;
}

Frame ChildFrame(const Frame& p, const GameObject& go) { return ChildFrame(p, go, First<RectTransform>(go)); }

Frame ChildFrame(const Frame& p, const GameObject& go, const RectTransform* rt) {
  const Vector3 localScale = go.transform().localScale();
  const Vector3 localPos = go.transform().localPosition();
  Frame f;
  f.scale = p.scale * Vector2(localScale.x, localScale.y);
  if (rt) {
    // With a parent 400 wide, anchors 0 and 1 and sizeDelta -20, the width is 380.
    f.size = p.size * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
    f.pivot = rt->pivot;
    const Vector2 anchorRef = rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot;
    // Offset from the parent's pivot to this one, in parent units: back to the parent's lower-left
    // corner, on to the anchor point, then the local position. Parent width 400, pivot 0.5, both
    // anchors 1 and local x -30 give -200 + 400 - 30 = 170.
    const Vector2 q = -p.pivot * p.size + p.size * anchorRef + Vector2(localPos.x, localPos.y);
    // Uses the parent's scale, not f.scale: an element's own scale must leave its pivot in place.
    f.pivotPos = p.pivotPos + p.scale * q;
  } else {
    f.pivotPos = p.pivotPos + p.scale * Vector2(localPos.x, localPos.y);
  }
  return f;
}

Rect RectOf(const Frame& f) {
  const Vector2 size = f.scale * f.size;
  Rect r{f.pivotPos.x - size.x * f.pivot.x, f.pivotPos.y - size.y * f.pivot.y, size.x, size.y};
  // A mirrored element (negative scale or size) still covers a proper rectangle.
  if (r.width < 0) {
    // x = 100 with width -40 becomes x = 60 with width 40.
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

Rect ScreenRectOf(const Frame& f, float s) {
  const Rect r = RectOf(f);
  return Rect{r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace ui

namespace {

using ui::Frame;

// The root canvas above (or on) the object: the first canvas of the outermost object with one.
Canvas* RootCanvasOf(const GameObject& go) {
  Canvas* root = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (Canvas* c = ui::First<Canvas>(t->gameObject())) root = c;
  return root;
}

// Pixels per canvas unit: the element's root canvas's, or the default canvas's when it has none.
float ScaleFactorOf(const Canvas* root) { return root ? root->scaleFactor() : Canvas::ScaleFor(); }

// The frame of `go`, which lies under the root canvas `root` (or on no canvas when it is nullptr):
// the root canvas's object spans its canvas; everything else is placed in its parent's frame.
Frame FrameUnder(const GameObject& go, const Canvas* root) {
  // Ends the recursion at the root canvas, so transforms above it, and its own position and scale,
  // have no effect.
  if (root && &go == &root->gameObject()) return ui::CanvasFrame(*root);
  const Transform* parent = go.transform().parent();
  return ui::ChildFrame(parent ? FrameUnder(parent->gameObject(), root) : ui::ScreenFrame(), go);
}

Frame FrameOf(const GameObject& go) { return FrameUnder(go, RootCanvasOf(go)); }

Vector2 ParentSize(const GameObject& go) {
  const Transform* parent = go.transform().parent();
  return parent ? FrameOf(parent->gameObject()).size : ui::ScreenFrame().size;
}

}  // namespace

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = transform().localPosition();
  return Vector2(p.x, p.y);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  // Keeps z, which the rectangle does not use.
  const Vector3 cur = transform().localPosition();
  transform().SetLocalPosition(Vector3(p.x, p.y, cur.z));
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }

void RectTransform::SetOffsetMin(Vector2 v) {
  // The offset is taken before sizeDelta changes, since offsetMin() depends on it. Shifting the
  // pivot by the remaining share keeps offsetMax fixed: size 100, pivot 0.5, position 0 and a new
  // minimum of -30 give size 80, position 10 and a maximum still at 50.
  const Vector2 offset = v - offsetMin();
  sizeDelta -= offset;
  SetAnchoredPosition(anchoredPosition() + offset * (Vector2(1, 1) - pivot));
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1, 1) - pivot); }

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - offsetMax();
  sizeDelta += offset;
  SetAnchoredPosition(anchoredPosition() + offset * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const Vector2 parentSize = ParentSize(gameObject());
  // Solves the size formula for sizeDelta: size 300 in a parent of 400 with anchors 0 and 0.5
  // needs 300 - 200 = 100.
  sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
  anchorMin = Vector2(0, 0);
  anchorMax = Vector2(1, 1);
  SetOffsetMin(insetMin);
  // Negated because offsetMax grows outwards while a positive inset goes inwards.
  SetOffsetMax(-insetMax);
}

Rect RectTransform::rect() const {
  const Vector2 size = ParentSize(gameObject()) * (anchorMax - anchorMin) + sizeDelta;
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const { return ui::RectOf(FrameOf(gameObject())); }

Rect RectTransform::ScreenRect() const { return ScreenRectOf(gameObject()); }

Canvas* RectTransform::canvas() const { return RootCanvasOf(gameObject()); }

Rect ScreenRectOf(const GameObject& go) {
  const Canvas* root = RootCanvasOf(go);
  // The root is looked up once and shared, so the frame and the scale factor belong to the same
  // canvas.
  return ui::ScreenRectOf(FrameUnder(go, root), ScaleFactorOf(root));
}

Vector2 LocalSizeOf(const GameObject& go) { return FrameOf(go).size; }

}  // namespace cr
