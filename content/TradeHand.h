#pragma once
// Lays the cards of one row (a card list of the trade, a row of the result screen) side by side like
// a hand of cards: `gap` apart while they fit the row, overlapping evenly when they do not, so every
// card keeps its top-left corner (its value and level) and a strip to press in view. It sets the
// horizontal spacing of the grid on the same object and lays it out again. A card with a name plate
// (the trade's card lists) gets its line's name there, a word a line, left-aligned and sized to the
// strip left in view, so names still read when many cards share a phone's width.
#include <string>

#include "engine/core/Reflect.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"

namespace cr {

class TradeHand : public MonoBehaviour {
  CR_COMPONENT(TradeHand)
  TradeHand() = default;
  TradeHand(const TradeHand&) = default;

  float gap = 8;

  // The name plate of a list button (after its badge, frame and caption), with its Text child.
  static constexpr ChildSlot kNameChild{3, "Name"};
  static constexpr float kNamePlateHeight = 44;
  static constexpr int kNameFontMax = 20;
  static constexpr int kNameFontMin = 12;

  // The name written on a button called "Card<i>" (player line i) or "Special<i>" (rival line i),
  // a word a line; empty for any other name.
  static std::string NameOf(const std::string& buttonName);
  // The font size at which `name`'s longest word fits `width` canvas units.
  static int NameFontFor(const std::string& name, float width);

  void LateUpdate() override;

  static void DeclareFields(Fields<TradeHand>& f) { CR_FIELD(f, gap); }
};

}  // namespace cr
