/*
 * Fills the result screen with the opponent's thrown cards, whose pictures it looks up in the card
 * manager, and leads back to the run.
 */
#include "game/trade/TradingEndingUI.h"

#include "engine/scene/Engine.h"
#include "engine/ui/RawImage.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardManager.h"
#include "game/trade/TradeManager.h"

namespace cr {

void TradingEndingUI::OnEnable() {
  TradeManager* tm = TradeManager::Instance();
  // A missing controller, card manager, template or parent leaves the list empty.
  if (!tm || !tm->cardManager || !RewardImg || !Content) return;
  const CardManager& cm = *tm->cardManager;
  for (const TradingCard& card : tm->OpponentTradingCard) {
    GameObject& entry = Instantiate(*RewardImg, &Content->transform());
    entry.SetActive(true);
    // `at` throws for an id or star outside the tables; a special card with id 2 and star 1 shows
    // picture 1 of special entry 2.
    const auto& pictures = card.isSpecial ? cm.specialGirlTextures.at(static_cast<std::size_t>(card.id)).levelCardTexs
                                          : cm.girlTextures.at(static_cast<std::size_t>(card.id)).levelCardTexs;
    if (auto* raw = entry.GetComponent<RawImage>()) raw->texture = pictures.at(static_cast<std::size_t>(card.star));
  }
}

void TradingEndingUI::GoRun() {
  if (TradeManager* tm = TradeManager::Instance()) tm->GoRun();
  if (ADMob* ads = ADMob::Instance()) ads->ShowInterstitialAd();
}

}  // namespace cr
