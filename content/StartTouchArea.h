#pragma once
// The touch area of "GameScene": an invisible element under every button that takes the first
// press on the track and tells the runner (Player::StartTouch). Later presses only steer, which the
// runner reads from the touches itself.
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/runner/Player.h"

namespace cr {

class StartTouchArea : public MonoBehaviour, public IPointerDownHandler {
  CR_COMPONENT(StartTouchArea)
  StartTouchArea() = default;
  StartTouchArea(const StartTouchArea&) = default;

  Ref<Player> player;
  bool touched = false;

  void OnPointerDown(PointerEventData& eventData) override;
};

}  // namespace cr
