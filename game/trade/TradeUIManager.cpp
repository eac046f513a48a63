/*
 * Every tab handler passes its own list to Select, which does nothing until Awake has found a
 * table.
 */
#include "game/trade/TradeUIManager.h"

#include "engine/scene/GameObject.h"
#include "game/trade/TradeTable.h"
#include "game/trade/TradingScam.h"

namespace cr {

void TradeUIManager::Awake() { tradeManager = TradeTable::Current(); }

void TradeUIManager::Normal() { Select(OneStarScroll); }
void TradeUIManager::Rare() { Select(TwoStarScroll); }
void TradeUIManager::SuperRare() { Select(ThreeStarScroll); }
void TradeUIManager::Epic() { Select(EpicScroll); }

void TradeUIManager::Select(const Ref<GameObject>& list) {
  if (!tradeManager || tradeManager->Locked()) return;
  // The reward callback reads this field only when the reward arrives, so a tab pressed after the
  // ad was requested changes which list throws the scam card.
  if (scam) scam->scroll = list;
  // Hide first, then show: the shown list is active again before anything looks at it.
  for (const Ref<GameObject>* other : {&OneStarScroll, &TwoStarScroll, &ThreeStarScroll, &EpicScroll})
    if (*other && other->get() != list.get()) (*other)->SetActive(false);
  // A null list matches none of the set ones above, so those are all hidden and nothing is shown.
  if (list) list->SetActive(true);
}

void TradeUIManager::DeclareFields(Fields<TradeUIManager>& f) {
  CR_FIELD(f, OneStarScroll);
  CR_FIELD(f, TwoStarScroll);
  CR_FIELD(f, ThreeStarScroll);
  CR_FIELD(f, EpicScroll);
  CR_FIELD(f, tradeManager);
  CR_FIELD(f, scam);
}

}  // namespace cr
