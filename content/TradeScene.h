#pragma once
// Builds "TradeScene", the trading duel, in four parts (the controller first, then the table, the
// rival, the canvas and the ending screens):
//   "TradeManager"   the controller, with the scene's CardManager (created first: the components
//                    below find it as the live table, TradeTable::Current(), when they are created or activated)
//   "UIManager"      its tradeEndingUI is the screen a Deny opens
//   "Main Camera", "Floor", "Table" (the thrown cards become its children), "ThrowPoint" and
//   "GroundPoint" (the player's throws), "Rival" with "EnemyArm", "EnemyButtons/Deny|Nego|Deal"
//   (3D buttons with a "Push" flag), "PlayerArm" (flags "isDeny", "isNego", "isDeal"),
//   "AnimManager", "EnemyAI" (with its own "ThrowPoint" and "GroundPoint")
//   "Canvas"
//     "TopBar", "ValueSlider" (-10 to 10), "sumsText" (both sums: "YOU 60 : 30 RIVAL")
//     "AngryEmoji/AngryEmoji<i>", "SmileEmoji/SmileEmoji<i>", "AnswerBubble/AnswerText" (the rival's
//     answer: "RIVAL: DEAL", "RIVAL: MORE!", "RIVAL: NO DEAL", "RIVAL: +1 CARD")
//     "PlayerButtons/Deny|Nego|Deal"
//     "Lists/OneStarScroll|TwoStarScroll|ThreeStarScroll|EpicScroll/Contents/Card<i>|Special<i>"
//     "TradeUIManager/Normal|Rare|SuperRare|Epic"   the tabs, labelled with the level names
//     "TradingScam"    the scam button (rewarded ad)
//     "tradeEndingUI/Subtitle|GoRun"    (inactive) no deal: who ended the trade
//     "TradingEndingUI/Subtitle|GivenTitle|GivenContent|ContentTitle|Content|GoRun"   (inactive) the
//                      deal: who closed it, what each side gave
//   "TradeSounds"
// The card templates ("Card", "ScamCard", "EnemyCard", "EnemyScamCard", each with its caption of
// level and value), the list button ("Button") and the result entry ("RewardImg") live in the
// engine's template store, made once per engine; thrown copies keep those names. Above the table
// things hang from the screen's top edge, the deck stands on its bottom edge.
namespace cr {

void BuildTradeScene();

}  // namespace cr
