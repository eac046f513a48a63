/*
 * Fills the result screen from the controller's record of the finished trade. OnEnable walks both
 * sides' cards and has AddEntry clone the template once per card, then picks each title by whether
 * anything real changed hands. The controller, its card manager, the template and the won list
 * must all be set, or the screen stays as it was.
 */
#include "game/trade/TradingEndingUI.h"

#include "engine/scene/Engine.h"
#include "engine/ui/RawImage.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardManager.h"
#include "game/trade/CardCaption.h"
#include "game/trade/TradeManager.h"

namespace cr {
namespace {

const char* ClosedBy(TradeEnd end) {
  switch (end) {
    case TradeEnd::PlayerDeal: return "You took the rival's deal.";
    case TradeEnd::RivalDeal: return "The rival took your deal.";
    default: return "Both sides said DEAL.";
  }
}

}  // namespace

// Relies on OnEnable having checked the controller, card manager and template, since all three are
// dereferenced here unchecked. The card's id picks the line and its star the picture; at() throws
// when either is out of range.
void TradingEndingUI::AddEntry(GameObject& list, const TradingCard& card) {
  const CardManager& cm = *TradeManager::Instance()->cardManager;
  GameObject& entry = Instantiate(*RewardImg, &list.transform());
  entry.SetActive(true);
  const auto line = static_cast<std::size_t>(card.id);
  const auto& pictures =
      card.isSpecial ? cm.specialGirlTextures.at(line).levelCardTexs : cm.girlTextures.at(line).levelCardTexs;
  if (auto* raw = entry.GetComponent<RawImage>()) raw->texture = pictures.at(static_cast<std::size_t>(card.star));
  if (entry.transform().childCount() > kCaptionChild.index)
    SetCaptionBlock(ChildAt(entry.transform(), kCaptionChild).gameObject(), card.star, card.cost);
}

void TradingEndingUI::OnEnable() {
  TradeManager* tm = TradeManager::Instance();
  if (!tm || !tm->cardManager || !RewardImg || !Content) return;
  if (Subtitle) Subtitle->text = ClosedBy(tm->tradeEnd);

  std::size_t given = 0;
  for (std::size_t k = 0; k < tm->PlayerTradingCard.size(); ++k) {
    if (tm->IsPlayerScamEntry(k)) continue;
    // Counted even without a GivenContent, so the title stays right when no entries can be drawn.
    ++given;
    if (GivenContent) AddEntry(*GivenContent, tm->PlayerTradingCard[k]);
  }
  // With the scam card alone, given is 0 and the fake message shows; one real card beside it makes
  // given 1 and the plain title wins.
  if (GivenTitle)
    GivenTitle->text = given > 0          ? "YOU GAVE"
                       : tm->isPlayerScam ? "YOU GAVE NOTHING: YOUR CARD WAS A FAKE"
                                          : "YOU GAVE NOTHING";

  for (const TradingCard& card : tm->OpponentTradingCard) AddEntry(*Content, card);
  if (ContentTitle)
    ContentTitle->text = !tm->OpponentTradingCard.empty() ? "YOU WON"
                         : tm->EnemyScamCard              ? "YOU WON NOTHING: THE RIVAL'S CARD WAS A FAKE"
                                                          : "YOU WON NOTHING";
}

void TradingEndingUI::GoRun() {
  if (TradeManager* tm = TradeManager::Instance()) tm->GoRun();
  if (ADMob* ads = ADMob::Instance()) ads->ShowInterstitialAd();
}

}  // namespace cr
