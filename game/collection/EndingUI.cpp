#include "game/collection/EndingUI.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/scene/Scene.h"
#include "game/RunEvents.h"
#include "game/SaveKeys.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardManager.h"
#include "game/cards/CardRecords.h"
#include "game/cards/LevelName.h"
#include "game/collection/StageEnd.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "services/Services.h"

namespace cr {
namespace {

constexpr int kTradeStage = 1;  // the stage reached through the trading scene

void SetCanvas(bool shown) {
  if (UIManager* ui = UIManager::Instance(); ui && ui->canvas) ui->canvas->SetActive(shown);
}

void SaveCards(const GameManager& gm) { CardRecords::SaveCardDBs(Services::save(), gm.cardManager->cardDBs); }

CardDB& LineOf(const GameManager& gm, int line) { return gm.cardManager->cardDBs.at(static_cast<std::size_t>(line)); }

// The saves the screens after the result screen left for the stage step.
void LandStageEnd(SaveStore& store) {
  if (StageEnd* end = StageEnd::Current()) end->Land(store);
}

void ShowInterstitial() {
  if (ADMob* ads = ADMob::Instance()) ads->ShowInterstitialAd();
}

// Hides the stage's canvas and shows a rewarded ad; `action` runs on the screen once the reward is
// earned. The hand-off runs a frame after the reward; the screen may be gone by then.
void ShowRewardedAdFor(EndingUI& screen, void (EndingUI::*action)()) {
  SetCanvas(false);
  ADMob* ads = ADMob::Instance();
  if (!ads) return;
  Ref<EndingUI> self(screen);
  ads->AddMethodOnRewardAdComplete([self, action] {
    if (self) ((*self).*action)();
  });
  ads->ShowRewardedAd();
}

}  // namespace

std::string EndingUI::PaidText(int level) {
  std::string text;
  for (int k = 0; k <= level; ++k) text += (k ? "  +1 " : "+1 ") + LevelName(k);
  return text;
}

void EndingUI::OnEnable() {
  GameManager* gm = GameManager::Instance();
  if (!gm) {
    Debug::LogWarning("EndingUI: no GameManager in this scene");
    return;
  }
  StageEnd::Begin();
  img = rewardImg->GetComponent<RawImage>();

  // The run's line: a replayed stage (TmpStageNum) is this scene's StageNum, and imageNum is that
  // stage wrapped by the number of lines, so a replay past the last line stays inside the records.
  CardDB& earned = LineOf(*gm, gm->imageNum);
  const int reached = std::clamp(earned.currentCardLevel, 0, static_cast<int>(earned.currentCardAmount.size()) - 1);
  for (int k = 0; k <= earned.currentCardLevel; ++k) {
    earned.currentCardAmount.at(static_cast<std::size_t>(k)) += 1;
    if (RunObserver* o = RunEvents::observer()) o->CopyPaid(gm->imageNum, k);
  }

  // The card the run reached, in the frame of its level (a level-0 card has none).
  const CardManager& cards = *gm->cardManager;
  img->texture = cards.CollectionSearchSprite(gm->imageNum, reached);
  if (auto* frame = frameImg->GetComponent<RawImage>()) {
    frame->SetEnabled(reached > 0);
    frame->texture = cards.frameTexture.at(static_cast<std::size_t>(reached));
  }
  if (paidText) paidText->text = PaidText(earned.currentCardLevel);
  // Completing adds the levels above the one reached, up to the top ordinary level: from there on
  // it would cost an ad, add nothing and put the line back to level 0.
  if (epicCardBtn) epicCardBtn->SetActive(earned.currentCardLevel < kTopOrdinaryLevel);

  if (!isComplete) StartCoroutine(SpawnNothanks());
}

Routine EndingUI::SpawnNothanks() {
  if (noThanksBtn) noThanksBtn->SetActive(false);
  co_await WaitForSecondsRealtime{kNoThanksDelay};
  if (noThanksBtn) noThanksBtn->SetActive(true);
}

void EndingUI::Continue() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  SaveStore& store = Services::save();

  if (gm->TmpStageNum != 0) {
    // A replayed stage ends: back to the saved progression, StageNum untouched.
    gm->TmpStageNum = 0;
    {
      SaveBatch batch(store);  // the replay's end and its copies land together
      Save(store, kTmpStageNum, 0);
      SaveCards(*gm);
      Save(store, kIsCardPackOpened, false);
      LandStageEnd(store);
    }
    SetCanvas(false);
    SetCanvas(true);
    gm->StartNewStage();
    ShowInterstitial();
    return;
  }

  gm->StageNum += 1;
  {
    SaveBatch batch(store);  // the next stage and this stage's copies land together
    Save(store, kStageNum, gm->StageNum);
    SaveCards(*gm);
    Save(store, kIsCardPackOpened, false);
    LandStageEnd(store);
  }
  SetCanvas(false);
  if (gm->StageNum == kTradeStage) {
    Debug::Log("trade");
    SceneManager::LoadScene("TradeScene");
    ShowInterstitial();
  } else {
    Debug::Log("again");
    SetCanvas(true);
    gm->StartNewStage();
    ShowInterstitial();
  }
}

void EndingUI::RequestEpicCard() { ShowRewardedAdFor(*this, &EndingUI::RequestEpicCardAction); }

void EndingUI::RequestEpicCardAction() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  CardDB& line = LineOf(*gm, gm->imageNum);
  const int reached = line.currentCardLevel;
  Debug::Log(std::to_string(reached + 1));
  for (int k = reached + 1; k <= kTopOrdinaryLevel; ++k) {
    Debug::Log("////" + std::to_string(k));
    line.currentCardAmount.at(static_cast<std::size_t>(k)) += 1;
    if (RunObserver* o = RunEvents::observer()) o->CopyPaid(gm->imageNum, k);
  }
  line.currentCardLevel = 0;
  SaveStore& store = Services::save();
  SaveBatch batch(store);  // the granted copies and the stage step land together
  SaveCards(*gm);
  LandStageEnd(store);

  // A replayed stage holds the replay number in StageNum; advancing and saving that would throw
  // the player's real progress away and leave the replay pending for ever. Like Continue, a
  // replay ends here and the saved stage is played next.
  if (gm->TmpStageNum != 0) {
    gm->TmpStageNum = 0;
    Save(store, kTmpStageNum, 0);
    batch.Commit();
    SceneManager::LoadScene("GameScene");
    return;
  }
  gm->StageNum += 1;
  Save(store, kStageNum, gm->StageNum);
  batch.Commit();
  SceneManager::LoadScene(gm->StageNum == kTradeStage ? "TradeScene" : "GameScene");
}

void EndingUI::restart() { ShowRewardedAdFor(*this, &EndingUI::restartAction); }

void EndingUI::restartAction() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  SetCanvas(true);
  LineOf(*gm, gm->imageNum).currentCardLevel = 0;
  // The replay is paid for: the copies stay, and the stage is played again.
  if (StageEnd* end = StageEnd::Current()) end->Drop();
  SaveCards(*gm);
  gm->StartNewStage();
}

}  // namespace cr
