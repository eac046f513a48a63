/*
 * Turns the table's two sums into a text line and a slider position; without a slider the text is
 * still updated.
 */
#include "game/trade/ValueSlider.h"

#include <algorithm>

#include <string>

#include "engine/scene/GameObject.h"
#include "game/trade/TradeTable.h"

namespace cr {

void ValueSlider::Start() { slider = GetComponent<Slider>(); }

void ValueSlider::UpdateSliderValue() {
  // A sum may change before this component's first frame.
  if (!slider) slider = GetComponent<Slider>();
  const TradeTable* table = TradeTable::Current();
  if (!table) return;
  if (sumsText)
    sumsText->text = "YOU " + std::to_string(table->PlayerSum()) + " : " + std::to_string(table->RivalSum()) + " RIVAL";
  if (!slider) return;
  // With the player at 60 and the rival at 30 the difference is -30, which clamps to -10.
  slider->SetValue(static_cast<float>(std::clamp(table->RivalSum() - table->PlayerSum(), -kLimit, kLimit)));
}

}  // namespace cr
