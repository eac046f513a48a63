#pragma once
// The card-pack screen (on the object UIManager::GachaCanvas). Each activation sets up a new pack:
// the stage's map is hidden, the player's camera goes to CamPos, a copy of the CardPack template is
// placed at CardPackSpawnPos, and its three cards are drawn, shown and granted at once (saved under
// "CardDB" before the pack is even opened; a pack after a run is saved with the stage step, as part
// of the stage's end, see StageEnd). Each draw is a roll in [0, 100) and then a player line:
// level 0 below 40, level 1 below 70, level 2 from 70 (40 / 30 / 30 %); draws are independent, so a
// pack can hold one card three times.
//
// Then: openBtn -> Open (flag "Open", the claim button after 5 real-time seconds) -> claimBtn three
// times (flags "Appear2", "Appear3", each followed by a 2-second hold of the button). The third
// claim puts the pack away and, by how the pack came:
//   card-pack button (_isCardPackButton): the stage is reloaded, StageNum unchanged;
//   after a result screen, first pack: the reward panel offers a second pack (GetReward, behind a
//     rewarded advertisement; CardPackReward sets it up);
//   after a result screen, second pack: Continue of the result screen on UIManager::EngindUI.
// The player's object is hidden for a pack after a result screen (the run is over; its camera has
// left it at the finish), kept for a card-pack-button pack (the camera still hangs below it).
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

namespace cr {

// Where the pack template keeps its cards: child 0 of children kCardSlots of its child kCardsChild;
// each card has a MeshRenderer whose material shows the picture, and its parent's child
// kFrameChild a SpriteRenderer with the level frame.
struct CardPackLayout {
  static constexpr int kCardsChild = 3;
  static constexpr int kCardSlots[3] = {2, 3, 4};
  static constexpr int kCardChild = 0;
  static constexpr int kFrameChild = 6;
};

class GachaScript : public MonoBehaviour {
  CR_COMPONENT(GachaScript)
  GachaScript() = default;
  GachaScript(const GachaScript&) = default;

  static constexpr int kCards = 3;
  static constexpr float kOpenSeconds = 5.0f;   // real time before the first claim
  static constexpr float kClaimSeconds = 2.0f;  // game time between claims
  // Level of a roll in [0, 100): 0 below kLevel1Roll, 1 below kLevel2Roll, else 2.
  static constexpr int kLevel1Roll = 40;
  static constexpr int kLevel2Roll = 70;

  bool _isCardPackButton = false;
  Ref<GameObject> CardPack;  // template of the pack model
  Ref<GameObject> CardPackSpawnPos;
  Ref<GameObject> openBtn;
  Ref<GameObject> claimBtn;
  Ref<GameObject> RewardPanel;
  Ref<GameObject> CamPos;
  std::vector<Ref<GameObject>> Cards;
  Ref<GameObject> cardPack;
  Ref<Animator> cardPackAnim;
  int claimCount = 0;
  int appearCount = 0;

  static int LevelOfRoll(int roll) { return roll < kLevel1Roll ? 0 : roll < kLevel2Roll ? 1 : 2; }

  void OnEnable() override;
  void ShuffleCard();
  void ClickOpenCardPack();
  Routine Open();
  void ClickClaim();
  Routine ClaimDelay();
  void GetReward();
  Routine CardPackReward();

  static void DeclareFields(Fields<GachaScript>& f) {
    CR_FIELD(f, _isCardPackButton);
    CR_FIELD(f, CardPack);
    CR_FIELD(f, CardPackSpawnPos);
    CR_FIELD(f, openBtn);
    CR_FIELD(f, claimBtn);
    CR_FIELD(f, RewardPanel);
    CR_FIELD(f, CamPos);
    CR_FIELD(f, Cards);
    CR_FIELD(f, cardPack);
    CR_FIELD(f, cardPackAnim);
    CR_FIELD(f, claimCount);
    CR_FIELD(f, appearCount);
  }
};

}  // namespace cr
