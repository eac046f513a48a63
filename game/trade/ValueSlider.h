#pragma once
// The balance of the trade on a slider (range -10 to 10 in the scene): the opponent's sum less the
// player's, clamped to the range; positive when the opponent's cards on the table are worth more.
// Redrawn by every change of a sum (the table's, TradeTable::Current()), never otherwise; sumsText then
// says both sums as numbers ("YOU 60 : 30 RIVAL").
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace cr {

class ValueSlider : public MonoBehaviour {
  CR_COMPONENT(ValueSlider)
  ValueSlider() = default;
  ValueSlider(const ValueSlider&) = default;

  static constexpr int kLimit = 10;

  Ref<Slider> slider;
  Ref<Text> sumsText;

  // Takes the slider on this object.
  void Start() override;
  void UpdateSliderValue();

  static void DeclareFields(Fields<ValueSlider>& f) {
    CR_FIELD(f, slider);
    CR_FIELD(f, sumsText);
  }
};

}  // namespace cr
