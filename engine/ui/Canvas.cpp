/*
 * Keeps one list of live canvases, which both constructors join and the destructor leaves, and
 * derives canvas scale and size from the current Screen. Root queries walk the parent transforms
 * afresh on each call, so re-parenting needs no bookkeeping here.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiKind.h"

namespace cr {

namespace {
// Never destroyed: the canvases of an engine left alive at the program's end leave a list that is
// still there (the system takes the memory back).
std::vector<Canvas*>& CanvasRegistry() {
  static auto* const canvases = new std::vector<Canvas*>();
  return *canvases;
}
}  // namespace

Canvas::Canvas() { CanvasRegistry().push_back(this); }
Canvas::Canvas(const Canvas& other)
    : Component(other), sortingOrder(other.sortingOrder), referenceResolution(other.referenceResolution) {
  // A copy is a separate canvas, so it needs its own entry for All() to find it.
  CanvasRegistry().push_back(this);
}
Canvas::~Canvas() {
  auto& all = CanvasRegistry();
  const auto it = std::find(all.begin(), all.end(), this);
  if (it == all.end()) return;
  *it = all.back();
  // The last entry has filled the gap, so removal shifts nothing but changes the order.
  all.pop_back();
}

const std::vector<Canvas*>& Canvas::All() { return CanvasRegistry(); }

float Canvas::ScaleFor(Vector2 referenceResolution) {
  const float rw = referenceResolution.x > 0 ? referenceResolution.x : kReferenceWidth;
  const float rh = referenceResolution.y > 0 ? referenceResolution.y : kReferenceHeight;
  const float s = std::min(static_cast<float>(Screen::width) / rw, static_cast<float>(Screen::height) / rh);
  // A zero-sized screen gives 1, which keeps SizeFor from dividing by zero.
  return s > 0 ? s : 1.0f;
}

Vector2 Canvas::SizeFor(Vector2 referenceResolution) {
  const float s = ScaleFor(referenceResolution);
  // On 1080 x 2400 with the default reference, the scale is min(1.5, 1.875) = 1.5 and the size 720
  // x 1600.
  return Vector2(static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (ui::First<Canvas>(t->gameObject())) return false;
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  // Runs to the top without stopping, so the last canvas found is the outermost.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = ui::First<Canvas>(t->gameObject())) root = c;
  return *root;
}

}  // namespace cr
