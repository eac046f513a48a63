#pragma once
// Behaviour of a run result screen in "GameScene" (the objects EngindUI and EndingUITwo of the
// UIManager each carry one). The finish activates the screen; every activation (OnEnable)
// records the copies the run earned — one copy of the carried line at every level from 0 up to the
// level it reached — shows the card the run reached in its level's frame, says what the run paid
// (`paidText`: "+1 ★  +1 ★★ ..."), offers to complete the card (`epicCardBtn`) only when the run
// stopped below level 2 (above it there is nothing left to complete), and, unless `isComplete` is
// set, holds the no-thanks button back for two real-time seconds.
//
// The activation begins the stage's end (StageEnd): the copies, and whatever the screens after it
// change, stay in memory until an action below lands them with the stage step in one transaction.
//
// The buttons of the screen call the actions; each one leaves the screen by loading a scene:
//   Continue         next stage (StageNum + 1, "TradeScene" after stage 0, else "GameScene"), or,
//                    after a replayed stage (TmpStageNum set), back to normal progression; then an
//                    interstitial. Also called by the card-pack claim on UIManager.EngindUI.
//   RequestEpicCard  after a completed rewarded ad: one copy of every level above the one reached
//                    (up to 2), the line back to level 0, then the next stage. No interstitial.
//   restart          after a completed rewarded ad: the same stage again with the line at level 0.
// The rewarded actions run only when ADMob reports the reward; an ad that fails or is closed early
// leaves the screen as it is (the game-scene canvas stays hidden).
//
// Every card line is addressed by the run's line GameManager.imageNum, the stage wrapped by the
// number of lines, so stages past the last line (and replayed ones) stay inside the records.
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace cr {

class EndingUI : public MonoBehaviour {
  CR_COMPONENT(EndingUI)
  EndingUI() = default;
  EndingUI(const EndingUI&) = default;

  static constexpr float kNoThanksDelay = 2.0f;  // real-time seconds

  // "+1 ★  +1 ★★" for a run that reached `level` (one copy of each level up to it).
  static std::string PaidText(int level);

  Ref<GameObject> rewardImg;    // holds the RawImage of the reward card picture
  Ref<GameObject> frameImg;     // holds the RawImage of the card frame
  Ref<RawImage> img;            // the RawImage of rewardImg, taken on activation
  Ref<GameObject> noThanksBtn;  // held back for kNoThanksDelay on activation
  bool isComplete = false;      // set: noThanksBtn keeps the visibility the scene gave it
  Ref<Text> paidText;           // what the run paid, one "+1 LEVEL" per copy
  Ref<GameObject> epicCardBtn;  // the RequestEpicCard offer, shown only where it completes something

  void OnEnable() override;

  Routine SpawnNothanks();
  void Continue();
  void RequestEpicCard();
  void RequestEpicCardAction();
  void restart();
  void restartAction();

  static void DeclareFields(Fields<EndingUI>& f) {
    CR_FIELD(f, rewardImg);
    CR_FIELD(f, frameImg);
    CR_FIELD(f, img);
    CR_FIELD(f, noThanksBtn);
    CR_FIELD(f, isComplete);
    CR_FIELD(f, paidText);
    CR_FIELD(f, epicCardBtn);
  }
};

}  // namespace cr
