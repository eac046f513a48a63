#pragma once
// Builds "TradeScene", the trading duel:
//   "TradeManager"   the controller, with the scene's CardManager (created first: the components
//                    below read TradeManager::Instance() when they are created or activated)
//   "UIManager"      its tradeEndingUI is the screen a Deny opens
//   "Main Camera", "Floor", "Table" (the thrown cards become its children), "ThrowPoint" and
//   "GroundPoint" (the player's throws), "Rival" with "EnemyArm", "EnemyButtons/Deny|Nego|Deal"
//   (3D buttons with a "Push" flag), "PlayerArm" (flags "isDeny", "isNego", "isDeal"),
//   "AnimManager", "EnemyAI" (with its own "ThrowPoint" and "GroundPoint")
//   "Canvas"
//     "TopBar", "ValueSlider" (-10 to 10), "AngryEmoji/AngryEmoji<i>", "SmileEmoji/SmileEmoji<i>"
//     "PlayerButtons/Deny|Nego|Deal"
//     "Lists/OneStarScroll|TwoStarScroll|ThreeStarScroll|EpicScroll/Contents/Card<i>|Special<i>"
//     "TradeUIManager/Normal|Rare|SuperRare|Epic"   the tabs
//     "TradingScam"    the scam button (rewarded ad)
//     "tradeEndingUI/GoRun", "TradingEndingUI/Content", "TradingEndingUI/GoRun"   (inactive)
//   "TradeSounds"
// The card templates ("Card", "ScamCard", "EnemyCard", "EnemyScamCard"), the list button
// ("Button") and the result entry ("RewardImg") live in the engine's template store, made once per
// engine; thrown copies keep those names.
namespace cr {

void BuildTradeScene();

}  // namespace cr
