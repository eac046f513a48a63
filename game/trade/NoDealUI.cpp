/*
 * Picks the sentence of the no-deal screen from the way the trade ended, read anew at each
 * activation, so the ending must be recorded before the screen opens.
 */
#include "game/trade/NoDealUI.h"

#include "game/trade/TradeManager.h"

namespace cr {

void NoDealUI::OnEnable() {
  const TradeManager* tm = TradeManager::Instance();
  if (!tm || !Subtitle) return;
  switch (tm->tradeEnd) {
    case TradeEnd::PlayerDeny: Subtitle->text = "You said NO DEAL."; break;
    case TradeEnd::RivalDeny: Subtitle->text = "The rival said NO DEAL."; break;
    case TradeEnd::FullTable: Subtitle->text = "The table is full: the rival said NO DEAL."; break;
    default: Subtitle->text = "The trade is off."; break;
  }
}

}  // namespace cr
