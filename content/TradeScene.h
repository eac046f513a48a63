#pragma once
// Builds "TradeScene". Until the trading table is built it is a notice that trading is not open
// yet, which returns to "GameScene" after two seconds.
namespace cr {

void BuildTradeScene();

}  // namespace cr
