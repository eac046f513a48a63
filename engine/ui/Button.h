#pragma once
// A pressable element: a click (press and release over the button, see EventSystem) calls the
// `onClick` listeners when the button is interactable: `interactable` set, the component enabled and
// every canvas group above it interactable. A non-interactable button still takes the press (what is
// under it does not get it); it just does nothing. Put it on an object with a raycast-target graphic
// (or a parent of one).
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace cr {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  CR_COMPONENT(Button)
  Button() = default;
  Button(const Button& other) : Component(other), onClick(other.onClick), interactable(other.interactable) {}

  UiEvent<> onClick;
  bool interactable = true;

  bool IsInteractable() const;
  // What a click does: the listeners, when interactable. Scripts tap through real input instead.
  void Press();
  // Held down by a pointer right now (the renderer shows the pressed look).
  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }

  static void DeclareFields(Fields<Button>& f) { f("interactable", &Button::interactable); }

 private:
  bool pressed_ = false;
};

}  // namespace cr
