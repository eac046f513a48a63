/*
 * Polls the trade's state in Update and compares it with the values kept from the previous call,
 * so a sound starts only on a change.
 */
#include "content/TradeSounds.h"

#include "engine/scene/GameObject.h"
#include "game/trade/TradeManager.h"

namespace cr {

void TradeSounds::Play(const std::shared_ptr<AudioClip>& clip) {
  if (audio && clip && audio->isActiveAndEnabled()) audio->PlayOneShot(clip);
}

void TradeSounds::Update() {
  if (TradeManager* tm = TradeManager::Instance()) {
    const std::size_t cards =
        tm->PlayerTradingCard.size() + tm->OpponentTradingCard.size() + (tm->EnemyScamCard ? 1 : 0);
    // Two cards added between calls give one swish; a falling count, say 5 to 0, is stored
    // silently so the next card sounds again.
    if (cards > cards_) Play(throwSound);
    cards_ = cards;
  }
  pushed_.resize(buttons.size(), false);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const bool down = buttons[i] && buttons[i]->GetBool("Push");
    if (down && !pushed_[i]) Play(pressSound);
    pushed_[i] = down;
  }
  const bool deny = denyScreen && denyScreen->activeInHierarchy();
  if (deny && !denyShown_) Play(denySound);
  denyShown_ = deny;
  const bool result = resultScreen && resultScreen->activeInHierarchy();
  if (result && !resultShown_) Play(dealSound);
  resultShown_ = result;
}

}  // namespace cr
