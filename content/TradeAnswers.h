#pragma once
// The look of the player's answers (DENY, NEGO, DEAL) on the trade: while the trade's input lock is
// set (the rival's turn, a card in flight, the trade settled) they are shown dimmed, since a press
// then does nothing; they light up again when the lock goes. It only reads the lock and changes
// nothing but the buttons' and captions' colours.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cr {

class TradeManager;

class TradeAnswers : public MonoBehaviour {
  CR_COMPONENT(TradeAnswers)
  TradeAnswers() = default;
  TradeAnswers(const TradeAnswers&) = default;

  struct Answer {
    Ref<Image> button;
    Ref<Text> caption;
    Color lit;  // the button's own colour
  };
  std::vector<Answer> answers;
  Ref<TradeManager> tradeManager;

  // A button's colour while locked: greyed and darkened, so it no longer reads as pressable.
  static Color Dimmed(Color lit);
  static constexpr Color kCaptionLit{1, 1, 1, 1};
  static constexpr Color kCaptionDimmed{1, 1, 1, 0.45f};

  void LateUpdate() override;

  static void DeclareFields(Fields<TradeAnswers>& f) { CR_FIELD(f, tradeManager); }
};

}  // namespace cr
