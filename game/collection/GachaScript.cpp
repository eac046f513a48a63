/*
 * Takes a card pack from its appearance to the last claim. Each activation spawns a copy of the
 * pack, and ShuffleCard rolls its cards and adds them to the records at once, so opening and
 * claiming only reveal what is already counted. ClickOpenCardPack starts the opening, then
 * ClickClaim moves `claimCount` through three presses and picks the next screen. GetReward leads
 * through a rewarded advertisement to CardPackReward, which switches the screen off and on to run
 * the activation again.
 */
#include "game/collection/GachaScript.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "game/RunEvents.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardRecords.h"
#include "game/collection/EndingUI.h"
#include "game/collection/Nothanks.h"
#include "game/collection/SlotParts.h"
#include "game/collection/StageEnd.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "services/Services.h"

namespace cr {

void GachaScript::OnEnable() {
  GameManager* gm = GameManager::Instance();
  if (!gm) {
    Debug::LogWarning("GachaScript: no GameManager in this scene");
    return;
  }
  slot::Show(gm->CurrentMap, false);
  // The camera takes over the position and rotation of CamPos; if any link is unset it stays where
  // it is.
  if (gm->player && gm->player->mainCamera && CamPos) {
    Transform& camera = gm->player->mainCamera->transform();
    camera.SetPosition(CamPos->transform().position());
    camera.SetRotation(CamPos->transform().rotation());
  }
  if (_isCardPackButton) {
    slot::Show(RewardPanel, false);
  } else if (gm->player) {
    gm->player->gameObject().SetActive(false);
  }

  // Leaving here also skips ShuffleCard, so without a template no cards are added to the records.
  if (!CardPack) {
    Debug::LogError("GachaScript: no CardPack template");
    return;
  }
  // With no spawn point set, the pack appears at the origin.
  const Transform* at = CardPackSpawnPos ? &CardPackSpawnPos->transform() : nullptr;
  GameObject& copy =
      Instantiate(*CardPack, at ? at->position() : Vector3(0, 0, 0), at ? at->rotation() : Quaternion(1, 0, 0, 0));
  // `CardPack` is the template and `cardPack` the copy on screen; only the copy is animated and
  // hidden later.
  cardPack = &copy;
  cardPackAnim = copy.GetComponent<Animator>();
  slot::Show(openBtn, true);

  // The cards of the pack on screen now (an earlier pack that was not claimed to the end is gone).
  Cards.clear();
  // Walks from the pack to its card holder, then to each slot and the card inside. The template's
  // child order must match CardPackLayout, as these indices are used unchecked.
  Transform& cards = copy.transform().GetChild(CardPackLayout::kCardsChild);
  for (int slotIndex : CardPackLayout::kCardSlots)
    Cards.emplace_back(&cards.GetChild(slotIndex).GetChild(CardPackLayout::kCardChild).gameObject());
  ShuffleCard();
}

void GachaScript::ShuffleCard() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->cardManager) return;
  CardManager& cm = *gm->cardManager;
  // Only player lines are drawn. The records must be at least as long as this picture list, or the
  // at() calls below throw.
  const int lines = static_cast<int>(cm.girlTextures.size());
  if (lines == 0) return;
  for (int k = 0; k < kCards && k < static_cast<int>(Cards.size()); ++k) {
    // The roll comes before the line.
    const int roll = Random::Range(0, 100);
    // Each card rolls afresh, so one pack can hold the same line and level twice, which adds two
    // copies.
    const int line = Random::Range(0, lines);
    const int level = LevelOfRoll(roll);
    const auto li = static_cast<std::size_t>(line);
    const auto lv = static_cast<std::size_t>(level);

    if (GameObject* card = Cards[static_cast<std::size_t>(k)].get()) {
      if (auto* mesh = card->GetComponent<MeshRenderer>())
        mesh->material().SetTexture("_MainTex", cm.girlTextures.at(li).levelCardTexs.at(lv));
      GameObject* frameObj = slot::Child(slot::Parent(card), CardPackLayout::kFrameChild);
      if (auto* frame = frameObj ? frameObj->GetComponent<SpriteRenderer>() : nullptr) {
        // Level 0 has no frame; higher levels use their own number as the index into frameTexture.
        if (level == 0) {
          frame->SetEnabled(false);
        } else {
          frame->SetEnabled(true);
          frame->sprite = Sprite::Create(cm.frameTexture.at(lv));
        }
      }
    }
    // Outside the test for the card object: a card missing from the scene still counts as a copy.
    cm.cardDBs.at(li).currentCardAmount.at(lv) += 1;
    if (RunObserver* o = RunEvents::observer()) o->PackCard(line, level);
  }
  // A pack after a run is part of the stage's end: its cards land with the stage step, together
  // with the run's copies, which the records in memory already hold. A pack of the card-pack
  // button is an action of its own and lands now.
  if (!_isCardPackButton && StageEnd::Current()) return;
  CardRecords::SaveCardDBs(Services::save(), cm.cardDBs);
}

void GachaScript::ClickOpenCardPack() {
  slot::Show(openBtn, false);
  StartCoroutine(Open());
}

Routine GachaScript::Open() {
  if (cardPackAnim) cardPackAnim->SetBool("Open", true);
  // The claim button stays hidden while the pack opens, so a press cannot start the next step
  // early.
  slot::Show(claimBtn, false);
  co_await WaitForSecondsRealtime{kOpenSeconds};
  slot::Show(claimBtn, true);
}

// Gives each reveal its time before the next press; ClickClaim starts it after the first and
// second claims.
Routine GachaScript::ClaimDelay() {
  slot::Show(claimBtn, false);
  co_await WaitForSeconds{kClaimSeconds};
  slot::Show(claimBtn, true);
}

void GachaScript::ClickClaim() {
  // claimCount is the number of presses on this pack: the first plays "Appear2", the second
  // "Appear3", and the third puts the pack away and moves on.
  switch (claimCount) {
    case 0:
      claimCount = 1;
      slot::Show(claimBtn, false);
      if (cardPackAnim) cardPackAnim->SetBool("Appear2", true);
      StartCoroutine(ClaimDelay());
      break;
    case 1:
      claimCount = 2;
      slot::Show(claimBtn, false);
      if (cardPackAnim) cardPackAnim->SetBool("Appear3", true);
      StartCoroutine(ClaimDelay());
      break;
    case 2: {
      claimCount = 3;
      slot::Show(claimBtn, false);
      slot::Show(cardPack, false);
      cardPack.Reset();  // put away, not destroyed
      if (_isCardPackButton) {
        // A pack of the card-pack button goes straight to a stage, with no reward panel and no
        // result screen.
        if (GameManager* gm = GameManager::Instance()) gm->StartNewStage();
      } else if (appearCount != 0) {
        UIManager* ui = UIManager::Instance();
        EndingUI* ending = ui && ui->EngindUI ? ui->EngindUI->GetComponent<EndingUI>() : nullptr;
        if (ending) {
          // Continue saves the card records with the stage step, which is where cards that
          // ShuffleCard left in memory get stored.
          ending->Continue();
        } else {
          Debug::LogError("GachaScript: no result screen to go on with");
        }
      } else {
        // The first pack after a run ends at the reward panel. Raising appearCount sends the next
        // one to Continue instead.
        slot::Show(RewardPanel, true);
        appearCount += 1;
      }
      break;
    }
    default: break;
  }
  // Reached on every way out of the third press, so the next pack starts again from the first
  // claim with no old cards in the list.
  if (claimCount == 3) {
    claimCount = 0;
    Cards.clear();
  }
}

void GachaScript::GetReward() {
  ADMob* ads = ADMob::Instance();
  if (!ads) {
    Debug::LogWarning("GachaScript: no ADMob to show the second pack's advertisement");
    return;
  }
  Ref<GachaScript> self(this);
  // Registered before the advertisement is shown, so the handler is in place when the reward
  // arrives.
  ads->AddMethodOnRewardAdComplete([self] {
    if (self) self->StartCoroutine(self->CardPackReward());
  });
  ads->ShowRewardedAd();
}

Routine GachaScript::CardPackReward() {
  co_await WaitForEndOfFrame{};
  UIManager* ui = UIManager::Instance();
  if (!ui) co_return;
  // Off and on again: the activation sets up a new pack. This routine belongs to the pack screen, so
  // it ends with this step.
  slot::Show(ui->GachaCanvas, false);
  slot::Show(ui->GachaCanvas, true);
  // The button is hidden separately from its panel, so showing the panel again does not by itself
  // bring the button back.
  if (ui->RewardPanel)
    if (auto* noThanks = ui->RewardPanel->GetComponent<Nothanks>()) slot::Show(noThanks->NothanksBtn, false);
  slot::Show(ui->RewardPanel, false);
}

}  // namespace cr
