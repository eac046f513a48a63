#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiKind.h"
#include "engine/ui/UiWalk.h"

namespace cr {

namespace {
// Calls `f` for each enabled group on the object, in component order; true when one of them ignores
// its parents.
template <typename F>
bool VisitGroupsOn(const GameObject& go, F& f) {
  bool any = false, undecided = false;
  for (const auto& c : go.components()) {
    if (!(c->kinds() & ui::kCanvasGroup)) continue;
    any = true;
    // Enabled but not active-and-enabled: on an inactive object or being destroyed.
    if (c->enabled() && !c->isActiveAndEnabled()) undecided = true;
  }
  if (!any) return false;
  bool stop = false;
  if (undecided) {
    // The engine's look-up knows which components are being destroyed.
    for (const CanvasGroup* g : go.GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      f(*g);
      stop = stop || g->ignoreParentGroups;
    }
    return stop;
  }
  for (const auto& c : go.components()) {
    if (!(c->kinds() & ui::kCanvasGroup) || !c->enabled()) continue;
    const CanvasGroup& g = static_cast<const CanvasGroup&>(*c);
    f(g);
    stop = stop || g.ignoreParentGroups;
  }
  return stop;
}

// Calls `f` for each enabled group from the object upwards, stopping after one that ignores its parents.
template <typename F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (VisitGroupsOn(t->gameObject(), f)) return;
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

bool ui::GroupsOnLetPressesThrough(const GameObject& go, bool& stopsHere) {
  bool v = true;
  auto f = [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; };
  stopsHere = VisitGroupsOn(go, f);
  return v;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& go) {
  bool v = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
  return v;
}

}  // namespace cr
