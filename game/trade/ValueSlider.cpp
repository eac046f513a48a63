#include "game/trade/ValueSlider.h"

#include <algorithm>

#include <string>

#include "engine/scene/GameObject.h"
#include "game/trade/TradeManager.h"

namespace cr {

void ValueSlider::Start() { slider = GetComponent<Slider>(); }

void ValueSlider::UpdateSliderValue() {
  // A sum may change before this component's first frame.
  if (!slider) slider = GetComponent<Slider>();
  TradeManager* tm = TradeManager::Instance();
  if (!tm) return;
  if (sumsText)
    sumsText->text = "YOU " + std::to_string(tm->PlayerCost) + " : " + std::to_string(tm->EnemyCost) + " RIVAL";
  if (!slider) return;
  slider->SetValue(static_cast<float>(std::clamp(tm->EnemyCost - tm->PlayerCost, -kLimit, kLimit)));
}

}  // namespace cr
