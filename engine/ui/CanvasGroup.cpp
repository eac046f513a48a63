#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cr {

namespace {
// Calls `f` for each enabled group from the object upwards, stopping after one that ignores its parents.
template <typename F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      f(*g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::Interactable(const GameObject& go) {
  bool v = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { v = v && g.interactable; });
  return v;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& go) {
  bool v = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
  return v;
}

}  // namespace cr
