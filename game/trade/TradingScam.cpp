#include "game/trade/TradingScam.h"

#include "engine/scene/GameObject.h"
#include "game/ads/ADMob.h"
#include "game/trade/TradePlayerScroll.h"

namespace cr {

void TradingScam::CallGenerateScam() {
  ADMob* ads = ADMob::Instance();
  if (!ads) return;
  Ref<TradingScam> self(this);
  ads->AddMethodOnRewardAdComplete([self] {
    // The reward may come after the trade scene has gone.
    if (!self || !self->scroll) return;
    if (auto* list = self->scroll->GetComponent<TradePlayerScroll>()) list->SpawnScamCard(self->gameObject());
  });
  ads->ShowRewardedAd();
}

}  // namespace cr
