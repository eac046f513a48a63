#pragma once
// The scam button of the trade. Pressing it asks for a rewarded advertisement; only when the player
// has watched it to its reward does the selected list (`scroll`, set by the tab buttons) throw the
// player's scam card, with this button's object (which it hides). An ad that is not ready, closed
// early or rewarded after the scene has gone gives nothing, and the button stays.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class TradingScam : public MonoBehaviour {
  CR_COMPONENT(TradingScam)
  TradingScam() = default;
  TradingScam(const TradingScam&) = default;

  Ref<GameObject> scroll;

  void CallGenerateScam();
  void SetScroll(GameObject& selectedScroll) { scroll = &selectedScroll; }

  static void DeclareFields(Fields<TradingScam>& f) { CR_FIELD(f, scroll); }
};

}  // namespace cr
