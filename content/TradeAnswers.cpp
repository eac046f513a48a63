/*
 * Recolours the answers from the trade's lock in LateUpdate; without a trade manager they stay
 * lit.
 */
#include "content/TradeAnswers.h"

#include "game/trade/TradeManager.h"

namespace cr {

// Keeps alpha, pulls each channel 65% towards the average, then darkens: pure red becomes about
// (0.31, 0.12, 0.12).
Color TradeAnswers::Dimmed(Color lit) {
  const float grey = (lit.r + lit.g + lit.b) / 3;
  auto mix = [grey](float c) { return (c * 0.35f + grey * 0.65f) * 0.55f; };
  return Color{mix(lit.r), mix(lit.g), mix(lit.b), lit.a};
}

void TradeAnswers::LateUpdate() {
  const bool locked = tradeManager && tradeManager->isPlayingAnim;
  for (const Answer& a : answers) {
    if (a.button) a.button->color = locked ? Dimmed(a.lit) : a.lit;
    if (a.caption) a.caption->color = locked ? kCaptionDimmed : kCaptionLit;
  }
}

}  // namespace cr
