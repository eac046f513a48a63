/*
 * Tells whether an object masks its children, and finds the area an object may show in by
 * intersecting the screen rectangles of the masks above it.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace cr {

bool RectMask2D::On(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  for (const auto& c : go.components())
    if ((c->kinds() & ui::kRectMask) && c->isActiveAndEnabled()) return true;
  return false;
}

Rect RectMask2D::ClipOf(const GameObject& go, bool& clipped) {
  // From the outermost mask in, as the draw list meets them, so both give the same numbers.
  std::vector<const GameObject*> masks;
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    if (On(t->gameObject())) masks.push_back(&t->gameObject());
  clipped = !masks.empty();
  if (!clipped) return Rect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
  // The walk went upwards, so the last entry is the outermost mask.
  Rect clip = ScreenRectOf(*masks.back());
  for (auto it = masks.rbegin() + 1; it != masks.rend(); ++it) clip = ui::Intersection(clip, ScreenRectOf(**it));
  return clip;
}

Rect ui::Intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Negative overlap becomes zero: spans 0..100 and 150..200 give x0 = 150, x1 = 100 and width 0,
  // which callers can test as empty.
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace cr
