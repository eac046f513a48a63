/*
 * Forwards one press; without a player, `touched` stays false.
 */
#include "content/StartTouchArea.h"

namespace cr {

void StartTouchArea::OnPointerDown(PointerEventData&) {
  if (touched || !player) return;
  touched = true;
  player->StartTouch();
}

}  // namespace cr
