#pragma once
// Builds "GameScene": the catalogue (CardManager), the runner (with its camera), GameManager with
// UIManager on one object, the MapSpawner with every map template, and the canvas:
//   "Canvas" (root)
//     "TouchArea"      invisible, under everything: its first press calls Player::StartTouch
//     "canvas"         UIManager.canvas: StageText, TradeButton, CollectionButton,
//                      EpicCollectionButton, CardPackButton, TutoOneUI, tutoTwoUI
//     "ReviewPanel", "CardPackButtonPannel", "GachaCanvas", "RewardPanel", "EndingClaimBtn",
//     "adLoadFail", "tradeEndingUI", "EngindUI", "EndingUITwo"   (inactive)
// Every UIManager field refers to the object named after it. The result screens' contents come
// from BuildResultScreens (content/ResultScreens.h).
namespace cr {

void BuildGameScene();

}  // namespace cr
