/*
 * Draws card lines and the epic gallery from the in-memory records of the CardManager, and turns
 * presses into a full-size view, a stage replay or a card grant. The redraw methods read the owned
 * amounts again on each call and replace the click handlers, so entries can be reused for another
 * line. Replay and grant both pass through a rewarded advertisement first. The replay leaves
 * through the save store and a scene load, while the grant changes the records and then redraws
 * the gallery in place.
 */
#include "game/collection/ShowThree.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/SaveKeys.h"
#include "game/collection/CardReward.h"
#include "game/collection/SlotParts.h"
#include "game/flow/GameManager.h"
#include "services/Services.h"

namespace cr {

// Only the Image component is switched off: the entry's object stays active, because the cover is
// its child and would vanish with it. Setting an empty handler drops the one left by an owned card
// drawn here earlier, which would still open that card's picture.
void ShowThree::DrawMissing(Image& entry) {
  GameObject& go = entry.gameObject();
  slot::Show(slot::Child(&go, kCoverChild), true);
  slot::Show(slot::Child(&go, kOwnedChild), false);
  entry.SetEnabled(false);
  slot::SetClick(&go);
}

void ShowThree::DrawOwned(Image& entry, const std::shared_ptr<Texture2D>& picture) {
  GameObject& go = entry.gameObject();
  entry.SetEnabled(true);
  slot::Show(slot::Child(&go, kCoverChild), false);
  slot::Show(slot::Child(&go, kOwnedChild), true);
  entry.sprite = Sprite::Create(picture);
  Ref<ShowThree> self(this);
  // The handler holds its own shared pointer to the picture, so it opens the card drawn here even
  // after the viewer has moved on to another line.
  slot::SetClick(&go, [self, picture] {
    if (self) self->ShowImage(picture);
  });
  // Entries are drawn in ascending level order and the last one drawn decides. With level 1
  // missing and level 2 owned, the button shown for level 1 is hidden again here.
  slot::Show(getButton, false);
}

void ShowThree::UpdateImgs(int index) {
  CardManager* cards = GameManager::Cards();
  GameManager* gm = GameManager::Instance();
  if (!cards || !gm) return;
  const CardDB& line = cards->cardDBs.at(static_cast<std::size_t>(index));
  const auto& pictures = cards->girlTextures.at(static_cast<std::size_t>(index)).levelCardTexs;

  slot::Show(Text, true);
  if (Text)
    if (auto* label = Text->GetComponentInChildren<cr::Text>(true)) label->text = "Stage" + std::to_string(index + 1);

  // The button belongs to the line drawn now: one left up by an earlier line (whose handler replays
  // that line's stage) must not stay on this one.
  slot::Show(getButton, false);
  const bool replayable = index < gm->StageNum && index != 0;
  for (int l = 0; l < kLevels && l < static_cast<int>(imgs.size()); ++l) {
    Image* entry = imgs[static_cast<std::size_t>(l)].get();
    if (!entry) continue;
    if (AmountAt(line.currentCardAmount, l) <= 0) {
      DrawMissing(*entry);
      if (replayable) {
        slot::Show(getButton, true);
        Ref<ShowThree> self(this);
        slot::SetClick(getButton.get(), [self, index] {
          if (self) self->RequestReplay(index);
        });
      }
    } else {
      DrawOwned(*entry, pictures.at(static_cast<std::size_t>(l)));
    }
  }
}

void ShowThree::UpdateOpponentImgs(int index) {
  CardManager* cards = GameManager::Cards();
  if (!cards) return;
  // The index counts special lines from 0, without the player lines before them. An index outside
  // either list makes at() throw.
  const OpponentCardDB& line = cards->opponentCardDBs.at(static_cast<std::size_t>(index));
  const auto& pictures = cards->specialGirlTextures.at(static_cast<std::size_t>(index)).levelCardTexs;
  slot::Show(Text, false);
  for (int l = 0; l < kLevels && l < static_cast<int>(imgs.size()); ++l) {
    Image* entry = imgs[static_cast<std::size_t>(l)].get();
    if (!entry) continue;
    if (AmountAt(line.currentCardAmount, l) <= 0) {
      DrawMissing(*entry);
      slot::Show(getButton, false);
      slot::SetClick(getButton.get());
    } else {
      DrawOwned(*entry, pictures.at(static_cast<std::size_t>(l)));
    }
  }
}

void ShowThree::UpdateEpicTest() {
  CardManager* cards = GameManager::Cards();
  if (!cards) return;
  Ref<ShowThree> self(this);
  for (std::size_t i = 0; i < imgs.size(); ++i) {
    Image* entry = imgs[i].get();
    if (!entry) continue;
    GameObject& go = entry->gameObject();
    // An entry without a special line behind it stays locked.
    const bool owned =
        i < cards->opponentCardDBs.size() && AmountAt(cards->opponentCardDBs[i].currentCardAmount, kEpicLevel) > 0;
    slot::Show(slot::Child(&go, kEpicCardChild), owned);
    slot::Show(slot::Child(&go, kEpicCoverChild), !owned);
    slot::Show(slot::Child(&go, kEpicOwnedChild), owned);
    GameObject* reward = slot::Child(&go, kEpicRewardChild);
    slot::Show(reward, !owned && i < cards->opponentCardDBs.size());
    // Clearing comes first for every entry, so a reward button keeps no handler from an earlier
    // draw once its card is owned.
    slot::SetClick(reward);
    if (!owned) {
      slot::SetClick(&go);
      if (i < cards->opponentCardDBs.size()) {
        const int line = static_cast<int>(i);
        slot::SetClick(reward, [self, line] {
          if (self) self->RewardEpicCardButton(line);
        });
      }
      continue;
    }
    const std::shared_ptr<Texture2D> picture =
        cards->specialGirlTextures.at(i).levelCardTexs.at(static_cast<std::size_t>(kEpicLevel));
    if (GameObject* holder = slot::Child(slot::Child(&go, kEpicCardChild), 0))
      if (auto* im = holder->GetComponent<Image>()) im->sprite = Sprite::Create(picture);
    slot::SetClick(&go, [self, picture] {
      if (self) self->ShowImage(picture);
    });
  }
}

void ShowThree::ShowImage(const std::shared_ptr<Texture2D>& texture) {
  slot::Show(ShowCurrentCard, true);
  if (img) img->texture = texture;
}

void ShowThree::RequestReplay(int index) {
  Ref<ShowThree> self(this);
  card_reward::ShowRewardedAd("ShowThree", [self, index] {
    if (self) self->GotoStage(index);
  });
}

void ShowThree::RewardEpicCardButton(int index) {
  Ref<ShowThree> self(this);
  card_reward::ShowRewardedAd("ShowThree", [self, index] {
    if (self) self->RewardEpicCard(index);
  });
}

void ShowThree::RewardEpicCard(int index) {
  CardManager* cards = GameManager::Cards();
  if (!cards || index < 0 || index >= static_cast<int>(cards->opponentCardDBs.size())) return;
  card_reward::GrantCard(*cards, static_cast<int>(cards->cardDBs.size()) + index, kEpicLevel);
  UpdateEpicTest();
}

void ShowThree::GotoStage(int index) {
  // A saved 0 reads as "no replay": stage 0 cannot be replayed this way.
  if (index <= 0) return;
  // Must be stored before the load: GameManager::Awake in the new scene reads this key and plays
  // that stage instead of the saved StageNum.
  Save(Services::save(), kTmpStageNum, index);
  Debug::Log("replay stage " + std::to_string(index + 1));
  SceneManager::LoadScene("GameScene");
}

}  // namespace cr
