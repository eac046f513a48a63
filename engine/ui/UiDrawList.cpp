#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace cr {

namespace {

void Collect(const GameObject& go, std::vector<Graphic*>& out) {
  if (!go.activeInHierarchy()) return;
  // A switched-off canvas hides its branch.
  if (const Canvas* c = go.GetComponent<Canvas>(); c && !c->enabled()) return;
  for (Graphic* g : go.GetComponents<Graphic>())
    if (g->enabled()) out.push_back(g);
  for (const Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}

}  // namespace

std::vector<Graphic*> UiGraphics() {
  std::vector<Canvas*> roots;
  for (GameObject* go : Engine::Get().AllObjects(false)) {
    Canvas* c = go->GetComponent<Canvas>();
    if (c && c->enabled() && go->activeInHierarchy() && c->isRootCanvas()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Graphic*> out;
  for (const Canvas* c : roots) Collect(c->gameObject(), out);
  return out;
}

std::vector<const Graphic*> UiDrawList() {
  std::vector<const Graphic*> out;
  for (const Graphic* g : UiGraphics())
    if (g->drawAlpha() > 0) out.push_back(g);
  return out;
}

}  // namespace cr
