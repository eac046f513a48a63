#pragma once
// Lays the cards of one row (a card list of the trade, a row of the result screen) side by side like
// a hand of cards: `gap` apart while they fit the row, overlapping evenly when they do not, so every
// card keeps its top-left corner (its value and level) and a strip to press in view. It sets the
// horizontal spacing of the grid on the same object and lays it out again; it changes nothing else.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class TradeHand : public MonoBehaviour {
  CR_COMPONENT(TradeHand)
  TradeHand() = default;
  TradeHand(const TradeHand&) = default;

  float gap = 8;

  void LateUpdate() override;

  static void DeclareFields(Fields<TradeHand>& f) { CR_FIELD(f, gap); }
};

}  // namespace cr
