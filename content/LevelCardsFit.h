#pragma once
// Lays out the line viewer's three level cards for the screen's height. As drawn (720 x 1280) they
// stand in a row across the screen, which they fill; on a screen tall enough that two columns give
// clearly larger cards (a fifth wider or more), two stand above the third, centred under them, with
// the get button and the hint below, the whole group centred between the stage label and the banner.
// Put it on the viewer's screen, which fills the canvas; it places the cards (anchored at the centre)
// when the screen shows and once a frame (LateUpdate).
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace cr {

class RectTransform;

class LevelCardsFit : public MonoBehaviour {
  CR_COMPONENT(LevelCardsFit)
  LevelCardsFit() = default;
  LevelCardsFit(const LevelCardsFit&) = default;

  static constexpr int kCards = 3;
  struct Place {
    Vector2 position, size;
  };
  // What goes where, centres from the screen's centre: the cards, the get button and the hint.
  struct Arrangement {
    std::array<Place, kCards> cards;
    Vector2 getButton, hint;
    bool twoColumns = false;
  };
  // The arrangement on a screen `screen` big, given the row as drawn.
  static Arrangement Arrange(Vector2 screen, const Arrangement& drawn);

  std::vector<Ref<RectTransform>> cards;
  Ref<RectTransform> getButton;
  Ref<RectTransform> hint;
  Arrangement drawn;

  void Fit();
  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

}  // namespace cr
