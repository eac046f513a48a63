/*
 * Sets up a stage from the save store, then runs the card's level from the gem balance until the
 * actual image is shown. Awake must fill StageNum and the records before Start derives imageNum,
 * since the carried line and its pictures are looked up through it. Gems arrive through AddGems
 * and are only converted in FixedUpdate, which redraws the card and starts the matching effect.
 * The card-pack button follows two flags, one saved and one kept for this scene.
 */
#include "game/flow/GameManager.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "game/RunEvents.h"
#include "game/SaveKeys.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardFace.h"
#include "game/cards/CardManager.h"
#include "game/cards/CardRecords.h"
#include "game/flow/UIManager.h"
#include "game/runner/Feedback.h"
#include "game/runner/Player.h"
#include "services/Services.h"

namespace cr {
namespace {

constexpr int kCardPackStage = 3;

void SetActive(const Ref<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace

void GameManager::Awake() {
  Application::targetFrameRate = 60;
  // A second manager leaves before it touches the store or replaces the live instance.
  if (Instance() && Instance() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  BecomeCurrent(*this);

  SaveStore& store = Services::save();
  // The first start's seeds land together: a save with "StageNum" always has its card lists.
  SaveBatch batch(store);
  if (Has(store, kStageNum)) {
    StageNum = Load(store, kStageNum);
    // An older or damaged save must still fit the catalogue every part indexes by.
    cardManager->cardDBs = CardRecords::LoadCardDBs(store, cardManager->cardDBs);
    cardManager->opponentCardDBs = CardRecords::LoadOpponentCardDBs(store, cardManager->opponentCardDBs);
    if (Has(store, kTmpStageNum)) TmpStageNum = Load(store, kTmpStageNum);
  } else {
    Save(store, kStageNum, StageNum);
    CardRecords::SaveCardDBs(store, cardManager->cardDBs);
    CardRecords::SaveOpponentCardDBs(store, cardManager->opponentCardDBs);
  }
  if (Has(store, kIsTradeUI)) {
    isTradeUI = Load(store, kIsTradeUI);
  } else {
    Save(store, kIsTradeUI, 0);
  }
  batch.Commit();
  // Comes after the commit and changes memory only: with 7 saved and a replay of 3, this scene
  // plays stage 3 and the store keeps 7.
  if (TmpStageNum != 0) StageNum = TmpStageNum;
}

void GameManager::Start() {
  imageNum = StageIndex(static_cast<int>(cardManager->girlTextures.size()));
  UpdateCardDisplay();

  SaveStore& store = Services::save();
  if (Has(store, kIsCardPackOpened)) {
    isCardPackOpened = Load(store, kIsCardPackOpened);
    ApplyCardPackButton();
  }
}

// With 10 entries, stage 12 gives 2 and stage -1 gives 9: the remainder -1 is lifted by 10 before
// the second modulo.
int GameManager::StageIndex(int count) const {
  // A damaged save may hold a negative stage; it still has to pick an entry.
  return count > 0 ? ((StageNum % count) + count) % count : 0;
}

void GameManager::ApplyCardPackButton() const {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (isCardPackOpened) {
    // When neither branch applies, before the card-pack stage or after the finish, the button is
    // left as it was.
    SetActive(ui->CardPackButton, false);
  } else if (StageNum >= kCardPackStage && !runFinished_) {
    SetActive(ui->CardPackButton, true);
  }
}

void GameManager::FixedUpdate() {
  if (isActualImage) return;
  CardDB& line = CarriedLine();
  // From level 0 with 45 gems, one step leaves 25 at level 1 and the next leaves 5 at level 2. At
  // the top level further gems simply pile up.
  if (gemCount >= kGemsPerLevel && line.currentCardLevel < kTopOrdinaryLevel) {
    gemCount -= kGemsPerLevel;
    line.currentCardLevel += 1;
    if (RunObserver* o = RunEvents::observer()) o->LevelChanged(line.currentCardLevel - 1, line.currentCardLevel);
    UpdateCardDisplay();
    StartCoroutine(EvoEffect());
    return;
  }
  // A balance of -5 at level 1 becomes 15 at level 0. At level 0 a debt stays and has to be earned
  // back before gems count toward a level.
  if (gemCount < 0 && line.currentCardLevel > 0) {
    gemCount += kGemsPerLevel;
    line.currentCardLevel -= 1;
    if (RunObserver* o = RunEvents::observer()) o->LevelChanged(line.currentCardLevel + 1, line.currentCardLevel);
    UpdateCardDisplay();
    StartCoroutine(BadEffect());
  }
}

CardDB& GameManager::CarriedLine() const { return cardManager->cardDBs.at(static_cast<std::size_t>(imageNum)); }

void GameManager::ShowActualImage(Transform& cardHolder) {
  // Stops the evolution step, so the level cannot change after this card face has been drawn.
  isActualImage = true;
  UpdateCardDisplay(cardHolder);
}

void GameManager::ShowResultScreen(bool reachedTop) {
  UIManager* ui = GetComponent<UIManager>();
  if (!ui) return;
  if (RunObserver* o = RunEvents::observer()) o->StageFinished(CarriedLine().currentCardLevel, gemCount);
  (reachedTop ? ui->EngindUI : ui->EndingUITwo)->SetActive(true);
}

void GameManager::RunFinished() {
  // The flag outlasts the hiding: without it, a later ApplyCardPackButton, such as the one in
  // StartAfterLoadCou, could bring the button back.
  runFinished_ = true;
  if (UIManager* ui = GetComponent<UIManager>()) ui->HideStageButtons();
}

void GameManager::UpdateCardDisplay() {
  Transform& holder = ChildAt(ChildAt(player->transform(), Player::kBodyChild), Player::kCardHolderChild);
  UpdateCardDisplay(holder);
}

void GameManager::UpdateCardDisplay(Transform& cardHolder) {
  const int level = CarriedLine().currentCardLevel;
  const auto lv = static_cast<std::size_t>(level);
  if (auto* card = ChildAt(cardHolder, card_face::kPictureChild).gameObject().GetComponent<RawImage>())
    card->texture = cardManager->girlTextures.at(static_cast<std::size_t>(imageNum)).levelCardTexs.at(lv);
  if (auto* frame = ChildAt(cardHolder, card_face::kFrameChild).gameObject().GetComponent<RawImage>()) {
    // Level 0 has no frame, so the frame graphic is switched off; from level 1 on the level itself
    // is the index into frameTexture, whose entry 0 is not used here.
    if (level <= 0) {
      frame->SetEnabled(false);
    } else {
      frame->SetEnabled(true);
      frame->texture = cardManager->frameTexture.at(lv);
    }
  }
}

void GameManager::StartNewStage() { SceneManager::LoadScene("GameScene"); }

void GameManager::StartAfterLoad() { StartCoroutine(StartAfterLoadCou()); }

Routine GameManager::StartAfterLoadCou() {
  co_await WaitForEndOfFrame{};
  // Looked up after the wait, so the UI used is the one present at the end of the frame.
  UIManager* ui = UIManager::Instance();
  if (!ui) co_return;
  SetActive(ui->canvas, true);
  ApplyCardPackButton();
}

void GameManager::CardPackButton() {
  ADMob* ads = ADMob::Instance();
  if (!ads) return;
  Ref<GameManager> self(this);
  ads->AddMethodOnRewardAdComplete([self] {
    if (self) self->CardPack();
  });
  ads->ShowRewardedAd();
}

void GameManager::CardPack() {
  // The pack's cards (granted as the panel opens it) and the flag that it was opened land together.
  SaveBatch batch(Services::save());
  if (UIManager* ui = UIManager::Instance()) {
    SetActive(ui->CardPackButtonPannel, true);
    SetActive(ui->CardPackButton, false);
  }
  // ApplyCardPackButton reads this copy, so a later call in this scene keeps the button hidden;
  // the saved value does the same in Start after a reload.
  isCardPackOpened = true;
  Save(Services::save(), kIsCardPackOpened, true);
}

Routine GameManager::EvoEffect() { return PlayFeedback(player, {&Player::upSound, &Player::evoParticle, true, true}); }

Routine GameManager::BadEffect() {
  // The level-down particles are only switched on, not played.
  return PlayFeedback(player, {&Player::downSound, &Player::badParticle, false, true});
}

}  // namespace cr
