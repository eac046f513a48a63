#pragma once
// Grows a card with the room its parent has beyond the layout it was drawn for. The screens were
// laid out on the 720 x 1280 reference canvas; a phone's canvas is taller, and the rectangle a card
// sits in (a grid cell, a full-screen view) grows with it. The card then grows by the same height,
// so the gaps around it stay as drawn, keeps its shape, and stops at `maxWidth`. Its anchored
// position and pivot are kept, and its children follow through their own anchors.
// Put it on the card's object; the card's parent is measured once a frame (LateUpdate), when the
// object shows, and whenever the grid it sits in lays itself out (GridFill).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace cr {

class CardFit : public MonoBehaviour {
  CR_COMPONENT(CardFit)
  CardFit() = default;
  CardFit(const CardFit&) = default;

  // The card and its parent as drawn on the reference canvas.
  Vector2 size{100, 150};
  Vector2 parentSize{100, 150};
  // The widest the card may get (the card's own width or more).
  float maxWidth = 100;

  // The card's size for a parent `parent` big.
  static Vector2 SizeFor(Vector2 size, Vector2 parentSize, float maxWidth, Vector2 parent);
  void Fit();

  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

}  // namespace cr
