#pragma once
// Stand-in for the trading table while it is not open yet: the scene says so on screen and goes
// back to "GameScene" after two seconds.
#include "engine/scene/Component.h"
#include "engine/core/Routine.h"

namespace cr {

class TradeSceneNotice : public MonoBehaviour {
  CR_COMPONENT(TradeSceneNotice)
  TradeSceneNotice() = default;
  TradeSceneNotice(const TradeSceneNotice&) = default;

  static constexpr float kSeconds = 2;

  void Start() override;
  Routine BackToRun();
};

}  // namespace cr
