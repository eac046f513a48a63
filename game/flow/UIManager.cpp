/*
 * Registers one live copy in Awake, then lets Start set the buttons and tutorials from the stage
 * number and tutorial step and decide on the review panel from two saved flags. Stages without a
 * branch leave the objects as the scene has them.
 */
#include "game/flow/UIManager.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "game/runner/RunStage.h"
#include "services/Services.h"

namespace cr {
namespace {

void Show(const Ref<GameObject>& go) {
  if (go) go->SetActive(true);
}
void Hide(const Ref<GameObject>& go) {
  if (go) go->SetActive(false);
}

}  // namespace

void UIManager::Awake() {
  Application::targetFrameRate = 60;
  // The duplicate returns before the assignment below, so `instance` keeps pointing at the first
  // copy.
  if (Instance() && Instance() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void UIManager::Start() {
  if (SceneManager::GetActiveScene().name != "GameScene") return;
  const RunStage* gm = RunStage::Current();
  if (!gm) return;
  const int stage = gm->StageNumber();

  if (stage == 0) {
    Hide(CollectionButton);
    Hide(EpicCollectionButton);
    Hide(CardPackButton);
    Hide(TradeButton);
  } else if (stage == 1 && gm->TradeTutorialStep() == 0) {
    Hide(CardPackButton);
    Show(TutoOneUI);
  } else if (stage == 1 && gm->TradeTutorialStep() == 1) {
    Hide(CardPackButton);
    Show(tutoTwoUI);
    Hide(TradeButton);
  } else if (stage == 2) {
    Hide(CardPackButton);
  } else if (stage == 3) {
    Show(CardPackButton);
  }

  SaveStore& store = Services::save();
  // kIsReview blocks the panel for good, kIsReviewed only until stage 3 clears it: shown at stage
  // 2, it can therefore show once more at stage 6.
  if ((stage == 2 || stage == 6) && !Load(store, kIsReview) && !Load(store, kIsReviewed)) {
    Show(ReviewPanel);
    Save(store, kIsReviewed, true);
  }
  if (stage == 3) Save(store, kIsReviewed, false);
}

void UIManager::HideStageButtons() {
  for (const Ref<GameObject>* button : {&TradeButton, &CollectionButton, &EpicCollectionButton, &CardPackButton,
                                        &SettingsButton, &PauseButton, &RunHud})
    Hide(*button);
}

void UIManager::StartTrade() { SceneManager::LoadScene("TradeScene"); }

}  // namespace cr
