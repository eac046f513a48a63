#pragma once
// Opacity and pointer behaviour for a whole branch of the UI. Enabled groups on the object and its
// ancestors combine: alphas multiply; a group with blocksRaycasts false makes the branch invisible to
// pointer presses (they reach what is below); a group with interactable false makes buttons in the
// branch ignore presses (the press still lands on them and goes no further). Alpha does not change
// what a press hits. `ignoreParentGroups` stops the walk at this group.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiKind.h"

namespace cr {

class CanvasGroup : public Component, public ClassKind<ui::kCanvasGroupBit> {
  CR_COMPONENT(CanvasGroup)
  CanvasGroup() = default;
  explicit CanvasGroup(float a) : alpha(a) {}

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined values for an object, from the enabled groups on it and its ancestors.
  static float EffectiveAlpha(const GameObject& go);
  static bool Interactable(const GameObject& go);
  static bool BlocksRaycasts(const GameObject& go);

  static void DeclareFields(Fields<CanvasGroup>& f) {
    CR_FIELD(f, alpha);
    CR_FIELD(f, interactable);
    CR_FIELD(f, blocksRaycasts);
    CR_FIELD(f, ignoreParentGroups);
  }
};

}  // namespace cr
