/*
 * Looks up a graphic's rectangle, root canvas and drawing alpha afresh on each call and stores
 * nothing here, so the answers follow reparenting.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKind.h"

namespace cr {

RectTransform* Graphic::rectTransform() const { return ui::First<RectTransform>(gameObject()); }

Canvas* Graphic::canvas() const {
  Canvas* root = nullptr;
  // Each canvas found replaces the last, so the outermost wins.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = ui::First<Canvas>(t->gameObject())) root = c;
  return root;
}

float Graphic::drawAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

}  // namespace cr
