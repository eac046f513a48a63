/*
 * Adds an earned card to the catalogue's records and saves them, and puts a reward callback behind
 * a rewarded advertisement.
 */
#include "game/collection/CardReward.h"

#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardManager.h"
#include "game/cards/CardRecords.h"
#include "services/Services.h"

namespace cr::card_reward {

void GrantCard(CardManager& cards, int stageNum, int level) {
  const int own = static_cast<int>(cards.cardDBs.size());
  const auto lv = static_cast<std::size_t>(level);
  if (stageNum < own) {
    cards.cardDBs.at(static_cast<std::size_t>(stageNum)).currentCardAmount.at(lv) += 1;
  } else {
    cards.opponentCardDBs.at(static_cast<std::size_t>(stageNum - own)).currentCardAmount.at(lv) += 1;
  }
  SaveStore& store = Services::save();
  SaveBatch batch(store);  // both lists of the reward land together
  CardRecords::SaveCardDBs(store, cards.cardDBs);
  CardRecords::SaveOpponentCardDBs(store, cards.opponentCardDBs);
}

void ShowRewardedAd(const char* who, std::function<void()> onReward) {
  ADMob* ads = ADMob::Instance();
  if (!ads) {
    Debug::LogWarning(std::string(who) + ": no ADMob to show the reward's advertisement");
    return;
  }
  // Registered before showing, so the callback is in place when the advertisement completes.
  ads->AddMethodOnRewardAdComplete(std::move(onReward));
  ads->ShowRewardedAd();
}

}  // namespace cr::card_reward
