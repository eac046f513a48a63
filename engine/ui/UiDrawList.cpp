#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKind.h"
#include "engine/ui/UiWalk.h"

namespace cr {

namespace {

void Collect(const GameObject& go, std::vector<Graphic*>& out) {
  if (!go.activeInHierarchy()) return;
  // A switched-off canvas hides its branch.
  if (const Canvas* c = ui::First<Canvas>(go); c && !c->enabled()) return;
  for (const auto& c : go.components())
    if ((c->kinds() & ui::kGraphic) && c->isActiveAndEnabled()) out.push_back(static_cast<Graphic*>(c.get()));
  for (const Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}

// As Collect, for drawing: graphics a mask hides wholly are left out, the others carry their clip.
void CollectDrawn(const GameObject& go, const UiDrawItem& clip, std::vector<UiDrawItem>& out) {
  if (!go.activeInHierarchy()) return;
  if (const Canvas* c = ui::First<Canvas>(go); c && !c->enabled()) return;
  for (const auto& c : go.components()) {
    if (!(c->kinds() & ui::kGraphic) || !c->isActiveAndEnabled()) continue;
    const auto* g = static_cast<const Graphic*>(c.get());
    if (g->drawAlpha() > 0) out.push_back({g, clip.clipped, clip.clip});
  }
  if (go.transform().children().empty()) return;
  UiDrawItem inner = clip;
  if (RectMask2D::On(go)) {
    const Rect r = ScreenRectOf(go);
    inner.clip = clip.clipped ? ui::Intersection(clip.clip, r) : r;
    inner.clipped = true;
    // Nothing of the branch can show.
    if (inner.clip.width <= 0 || inner.clip.height <= 0) return;
  }
  for (const Transform* child : go.transform().children()) CollectDrawn(child->gameObject(), inner, out);
}

}  // namespace

void ui::ShownRootCanvases(std::vector<Canvas*>& out) {
  struct Root {
    Canvas* canvas;
    std::vector<std::size_t> place;
  };
  std::vector<Root> roots;
  const Engine& engine = Engine::Get();
  for (Canvas* c : Canvas::All()) {
    const GameObject& go = c->gameObject();
    // The object's canvas (its first, as everywhere), shown, with no canvas above it.
    if (!c->enabled() || !go.activeInHierarchy() || ui::First<Canvas>(go) != c || !c->isRootCanvas()) continue;
    // The place is worked out once per canvas, ahead of the sort, and a canvas whose object has
    // none is left out.
    std::vector<std::size_t> place = engine.HierarchyPlace(go);
    if (!place.empty()) roots.push_back({c, std::move(place)});
  }
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    // Vectors compare element by element, so {0, 5} comes before {1}, and {0} before {0, 5}.
    return a.place < b.place;
  });
  out.clear();
  for (const Root& r : roots) out.push_back(r.canvas);
}

std::vector<Graphic*> UiGraphics() {
  // Main thread only, and Collect runs no game code: one buffer serves every call.
  static std::vector<Canvas*> roots;
  ui::ShownRootCanvases(roots);
  std::vector<Graphic*> out;
  for (const Canvas* c : roots) Collect(c->gameObject(), out);
  return out;
}

std::vector<UiDrawItem> UiDrawList() {
  static std::vector<Canvas*> roots;
  ui::ShownRootCanvases(roots);
  std::vector<UiDrawItem> out;
  for (const Canvas* c : roots) CollectDrawn(c->gameObject(), UiDrawItem{}, out);
  return out;
}

}  // namespace cr
