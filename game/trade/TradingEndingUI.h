#pragma once
// The trade result screen (the controller's EndingUI). Each time it becomes active it lists the
// cards won, a copy of RewardImg under Content for every opponent card of the trade in the order
// they were thrown, at its level (entries of an earlier showing stay). GoRun leads back to the
// runner stage and asks for an interstitial advertisement.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class TradingEndingUI : public MonoBehaviour {
  CR_COMPONENT(TradingEndingUI)
  TradingEndingUI() = default;
  TradingEndingUI(const TradingEndingUI&) = default;

  Ref<GameObject> RewardImg;
  Ref<GameObject> Content;

  void OnEnable() override;
  void GoRun();

  static void DeclareFields(Fields<TradingEndingUI>& f) {
    CR_FIELD(f, RewardImg);
    CR_FIELD(f, Content);
  }
};

}  // namespace cr
