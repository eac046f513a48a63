/*
 * Tests interactability twice, at pointer down for the pressed look and again at the click, so a
 * button switched off while held does nothing.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace cr {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::Interactable(gameObject());
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) { pressed_ = IsInteractable(); }
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace cr
