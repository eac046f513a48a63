#pragma once
// State of one runner stage in "GameScene", made anew by every load of the scene.
//
// Creation (Awake): reads the saved progress ("StageNum", the card records, "TmpStageNum",
// "IsTradeUI"), or writes the first save on an empty store; a stored non-zero TmpStageNum is the
// stage played this time (the saved StageNum stays). Scene start (Start): picks the carried line
// (imageNum = StageNum mod the number of player lines), shows its card on the runner and applies
// "isCardPackOpened" to the card-pack button. Every fixed step: the evolution step turns 20 of
// gemCount into one level up (to 2 at most) or a negative balance into one level down, one level
// per step, with the level-up / level-down effect. Nothing here is saved during a run: the result
// screen saves the records.
//
// The object of GameManager also carries the scene's UIManager, added before it: both set the
// card-pack button when the scene starts, and the saved "isCardPackOpened" has the last word.
// Saved card records are reconciled with the scene's catalogue as they are loaded (CardRecords).
// Every other part reaches the stage, the carried line and the catalogue through
// GameManager::Instance().
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Spline.h"
#include "game/SaveKeys.h"
#include "game/cards/CardManager.h"
#include "game/runner/Player.h"
#include "game/runner/RunStage.h"

namespace cr {

class Transform;

class GameManager : public MonoBehaviour, public RunStage {
  CR_COMPONENT(GameManager)
  GameManager() = default;
  GameManager(const GameManager&) = default;

  // Balance that one level up takes (and one level down gives back).
  static constexpr int kGemsPerLevel = 20;

  int gemCount = 0;
  int StageNum = 0;
  Ref<CardManager> cardManager;
  Ref<Player> player;
  int TmpStageNum = 0;
  int imageNum = 0;
  int isTradeUI = 0;
  Ref<GameObject> CurrentMap;
  Ref<SplineComputer> spline;
  bool isBig = false;
  bool isActualImage = false;
  bool isCardPackOpened = false;

  static inline Ref<GameManager> instance;
  // The live copy, or nullptr.
  static GameManager* Instance() { return instance.get(); }
  // The running game's card manager, or none.
  static CardManager* Cards() {
    GameManager* gm = Instance();
    return gm && gm->cardManager ? gm->cardManager.get() : nullptr;
  }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // Loads "GameScene" (result screen restart and Continue, card-pack claim).
  void StartNewStage();
  // Starts StartAfterLoadCou: shows the canvas at the end of the frame, then the card-pack button rule.
  void StartAfterLoad();
  Routine StartAfterLoadCou();
  // The card-pack button: CardPack after a rewarded advertisement.
  void CardPackButton();
  // Rewarded-ad completion: opens the card-pack panel once per stage.
  void CardPack();
  Routine EvoEffect();
  Routine BadEffect();

  // The carried line, cardManager->cardDBs[imageNum].
  CardDB& CarriedLine() const override;

  // The stage as the runner's parts see it.
  int StageNumber() const override { return StageNum; }
  int TradeTutorialStep() const override { return isTradeUI; }
  void AddGems(int delta) override { gemCount += delta; }
  bool IsBig() const override { return isBig; }
  SplineComputer* Track() const override { return spline.get(); }
  void ShowActualImage(Transform& cardHolder) override;
  void ShowResultScreen(bool reachedTop) override;
  // Hides the stage's buttons (UIManager::HideStageButtons): the run's copies are not yet paid.
  void RunFinished() override;
  // Card display update on the runner's card holder (Player::kCardHolderChild of its body): the
  // carried line's picture at its current level, and its level frame (hidden at level 0).
  void UpdateCardDisplay();
  // The same on a given card face (game/cards/CardFace.h).
  void UpdateCardDisplay(Transform& cardHolder);
  // StageNum wrapped into [0, count): the stage's entry in a list that the stages cycle through
  // (player lines, maps). 0 when the list is empty.
  int StageIndex(int count) const;

  static void DeclareFields(Fields<GameManager>& f) {
    CR_FIELD(f, gemCount);
    CR_FIELD(f, StageNum).Range(0, kMaxStageNum);
    CR_FIELD(f, cardManager);
    CR_FIELD(f, player);
    CR_FIELD(f, TmpStageNum).Range(0, kMaxStageNum);
    CR_FIELD(f, imageNum);
    CR_FIELD(f, isTradeUI);
    CR_FIELD(f, CurrentMap);
    CR_FIELD(f, spline);
    CR_FIELD(f, isBig);
    CR_FIELD(f, isActualImage);
    CR_FIELD(f, isCardPackOpened);
  }

 private:
  // An opened card pack hides the card-pack button; otherwise it shows from the card-pack stage on.
  void ApplyCardPackButton() const;
  bool runFinished_ = false;  // the runner reached the finish: the stage's buttons stay hidden
};

}  // namespace cr
