/*
 * Draws an album page as a grid in which the column picks the card line and the row picks the
 * level. OnEnable settles the totals, then runs UpdateTexts and UpdateButtons, the same pair that
 * follows a page turn or a granted card. UpdateButtons sorts each slot into own, special or empty
 * and passes it to DrawOwned, DrawLocked or DrawEmpty. A locked slot leads through
 * RewardCardButton to the advertisement and then to RewardCard, which changes the records before
 * redrawing. `index` and the records in CardManager are the shared state, so both must be up to
 * date before a redraw.
 */
#include "game/collection/CollectionTest.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/collection/CardReward.h"
#include "game/collection/CollectionPagination.h"
#include "game/collection/ShowThree.h"
#include "game/collection/SlotParts.h"
#include "game/flow/GameManager.h"

namespace cr {
namespace {

// Signed counts keep the subtractions below from wrapping: Count(0) - 1 is -1, not a huge unsigned
// number.
int Count(std::size_t n) { return static_cast<int>(n); }

// The frame a row of the grid gets, by slot: the second row the level-1 frame, the first and third
// the level-2 frame, the fourth the epic frame.
int FrameLevelOf(int slot) {
  if (slot >= 3 && slot <= 5) return 1;
  if ((slot >= 0 && slot <= 2) || (slot >= 6 && slot <= 8)) return 2;
  if (slot >= 9 && slot <= 11) return 3;
  // No frame level matches -1, so UpdateButtons leaves the frame texture alone for such a slot.
  return -1;
}

}  // namespace

void CollectionTest::OnEnable() {
  CardManager* cards = GameManager::Cards();
  if (!cards) {
    Debug::LogWarning("CollectionTest: no GameManager with a card catalogue in this scene");
    return;
  }
  index = 0;
  // Zero stands for "not worked out yet". The loops add to cardCnt, so without this test each
  // activation would add the whole sum again. Two player lines of 3 levels and one special line of
  // 4 give 3 + 3 + 3 = 9.
  if (cardCnt == 0) {
    // The special lines' last level is the epic gallery's, not the album's.
    for (const CardDB& line : cards->cardDBs) cardCnt += Count(line.currentCardAmount.size());
    for (const OpponentCardDB& line : cards->opponentCardDBs)
      cardCnt += std::max(0, Count(line.currentCardAmount.size()) - 1);
  }
  if (maxIndex == 0) {
    const int total = Count(cards->cardDBs.size() + cards->opponentCardDBs.size());
    const GridLayoutGroup* grid = btns ? btns->GetComponent<GridLayoutGroup>() : nullptr;
    // At least 1, because k is a divisor below. The drawing steps by kLinesPerPage, so the grid's
    // constraintCount must equal it for the page count to fit.
    const int k = grid ? std::max(1, grid->constraintCount) : kLinesPerPage;
    // The index of the last page, rounded up for a part-filled one: 7 lines at 3 a page give 2 - 1
    // + 1 = 2, while 6 lines give 2 - 1 + 0 = 1.
    maxIndex = total / k - 1 + (total % k != 0 ? 1 : 0);
  }
  UpdateTexts();
  UpdateButtons();
}

void CollectionTest::UpdateTexts() {
  CardManager* cards = GameManager::Cards();
  if (!cards) return;
  if (cntText) cntText->text = UpdateCardCnt() + "/" + std::to_string(cardCnt);
  if (pageText) pageText->text = std::to_string(index + 1) + "/" + std::to_string(maxIndex + 1);
  // Labels go by the picture lists while the slots go by the card records, so a label matches its
  // column only if both pairs of lists have the same total.
  const int total = Count(cards->girlTextures.size() + cards->specialGirlTextures.size());
  // Pointers to the members, so the loop can pass over a label the scene left unset.
  const Ref<Text>* labels[] = {&stageText1, &stageText2, &stageText3};
  for (int c = 0; c < kLinesPerPage; ++c)
    if (*labels[c]) UpdateStageText(**labels[c], kLinesPerPage * index + c, total);
}

void CollectionTest::UpdateStageText(Text& stageText, int cardIndex, int totalCardCount) {
  const bool shown = CollectionPagination::IsItemVisible(cardIndex, totalCardCount);
  // Set both ways, so a label hidden on a short last page returns on a full one.
  stageText.gameObject().SetActive(shown);
  if (shown) stageText.text = "Stage" + std::to_string(cardIndex + 1);
}

std::string CollectionTest::UpdateCardCnt() const {
  const CardManager* cards = GameManager::Cards();
  if (!cards) return "0";
  // Counts different cards, not copies: a player line with amounts {3, 0, 1} adds 2.
  int owned = 0;
  for (const CardDB& line : cards->cardDBs)
    owned += Count(static_cast<std::size_t>(
        std::count_if(line.currentCardAmount.begin(), line.currentCardAmount.end(), [](int a) { return a >= 1; })));
  for (const OpponentCardDB& line : cards->opponentCardDBs) {
    const auto& a = line.currentCardAmount;
    // Leaves out the last level, as cardCnt does, so the two numbers stay comparable. Writing l +
    // 1 < size also keeps an empty record from wrapping below zero.
    for (std::size_t l = 0; l + 1 < a.size(); ++l) owned += a[l] >= 1 ? 1 : 0;
  }
  return std::to_string(owned);
}

int CollectionTest::SlotCount() const {
  // A scene with fewer parts than slots draws the slots it has.
  const std::size_t parts = std::min({buttons.size(), frames.size(), Images.size(), reward.size()});
  return std::min(imageCnt, Count(parts));
}

void CollectionTest::UpdateButtons() {
  if (imageCnt < 1) return;
  CardManager* cards = GameManager::Cards();
  if (!cards) return;
  const int slots = SlotCount();
  if (slots < imageCnt) Debug::LogWarning("CollectionTest: the scene has parts for fewer slots than imageCnt");
  // Hides every reward button before drawing. DrawLocked shows its own again, but DrawEmpty does
  // not touch `reward`, so an empty slot depends on this pass.
  for (int i = 0; i < slots; ++i) slot::Show(reward[static_cast<std::size_t>(i)], false);

  const int own = Count(cards->cardDBs.size());
  const int opp = Count(cards->opponentCardDBs.size());
  // The first player line's level count stands for all lines in the limits below; it is 0 when
  // there are no player lines.
  const int levels = cards->cardDBs.empty() ? 0 : Count(cards->cardDBs[0].currentCardPower.size());
  for (int i = 0; i < slots; ++i) {
    const auto si = static_cast<std::size_t>(i);
    // Column, row, album line and running slot number. With imageCnt 12, slot 7 of page 1 has c =
    // 1, r = 2, n = 4 and g = 19.
    const int c = i % kLinesPerPage;
    const int r = i / kLinesPerPage;
    const int n = kLinesPerPage * index + c;
    const int g = index * imageCnt + i;

    if (GameObject* picture = Images[si].get()) {
      if (auto* rt = picture->GetComponent<RectTransform>()) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
      }
      if (GameObject* framePicture = slot::Child(slot::Parent(picture), AlbumSlot::kFramePictureChild)) {
        const int frameLevel = FrameLevelOf(i);
        auto* raw = framePicture->GetComponent<RawImage>();
        // The range test covers both the -1 of FrameLevelOf and a frame list shorter than the
        // level.
        if (raw && frameLevel >= 0 && frameLevel < Count(cards->frameTexture.size()))
          raw->texture = cards->frameTexture[static_cast<std::size_t>(frameLevel)];
      }
    }

    SlotKind kind = SlotKind::Empty;
    // The order of the tests matters: a player line may use slots 9 to 11, but once this test has
    // failed those slots are empty, so a special line gets rows 0 to 2 only. A slot that fits no
    // test stays Empty.
    if (g < levels * own + 6 && n < own) {
      kind = SlotKind::Own;
    } else if (g >= levels * (own + opp) + 4 || (i >= 9 && i <= 11)) {
      kind = SlotKind::Empty;
    } else if (n >= own && n < own + opp) {
      kind = SlotKind::Opponent;
    }

    if (kind == SlotKind::Empty) {
      DrawEmpty(i);
      continue;
    }
    // Empty slots have already left the loop, so n, or n - own for a special line, is a valid
    // record index here.
    const std::vector<int>& amount = kind == SlotKind::Own
                                         ? cards->cardDBs[static_cast<std::size_t>(n)].currentCardAmount
                                         : cards->opponentCardDBs[static_cast<std::size_t>(n - own)].currentCardAmount;
    // A row beyond the record's levels counts as not owned instead of reading past the end.
    const bool owned = r < Count(amount.size()) && amount[static_cast<std::size_t>(r)] >= 1;
    if (!owned) {
      DrawLocked(i, n, r);
    } else {
      // Both searches take the album line; the special one also gets `own`, where the record
      // lookup above subtracts it.
      DrawOwned(i, kind == SlotKind::Own ? cards->CollectionSearchSprite(n, r)
                                         : cards->OpponentCollectionSearchSprite(n, own, r));
    }
  }
}

void CollectionTest::DrawOwned(int i, const std::shared_ptr<Texture2D>& picture) {
  const auto si = static_cast<std::size_t>(i);
  GameObject* button = buttons[si].get();
  GameObject* frameObj = frames[si].get();
  GameObject* image = Images[si].get();
  // Slot objects are reused from page to page, so the parts DrawLocked switches are all set back
  // here.
  slot::Show(button, true);
  slot::Enable<Button>(button, true);
  slot::Enable<Image>(button, true);
  Ref<CollectionTest> self(this);
  // The handler holds its own shared pointer to the picture, so the texture lives as long as the
  // handler does.
  slot::SetClick(button, [self, picture, i] {
    if (self) self->ShowImage(picture, i);
  });
  slot::Enable<Image>(frameObj, false);
  slot::Show(slot::Child(frameObj, AlbumSlot::kLockedChild), false);
  slot::Show(slot::Child(frameObj, AlbumSlot::kOwnedChild), true);
  slot::Show(slot::Parent(slot::Parent(image)), true);
  slot::Enable<Image>(image, true);
  if (Image* im = image ? image->GetComponent<Image>() : nullptr) im->sprite = Sprite::Create(picture);
  slot::Enable<RawImage>(slot::Child(slot::Parent(image), AlbumSlot::kFramePictureChild), true);
  slot::Show(reward[si], false);
}

void CollectionTest::DrawLocked(int i, int line, int level) {
  const auto si = static_cast<std::size_t>(i);
  GameObject* button = buttons[si].get();
  GameObject* frameObj = frames[si].get();
  GameObject* image = Images[si].get();
  slot::Show(button, false);
  slot::Enable<Button>(button, false);
  slot::Enable<Image>(button, false);
  slot::Enable<Image>(image, false);
  slot::Enable<RawImage>(slot::Child(slot::Parent(image), AlbumSlot::kFramePictureChild), false);
  slot::SetClick(button);
  slot::SetClick(reward[si].get());
  // Only the Image component is switched; the frame object stays active so that its children can
  // show.
  slot::Enable<Image>(frameObj, true);
  slot::Show(slot::Child(frameObj, AlbumSlot::kLockedChild), true);
  slot::Show(slot::Child(frameObj, AlbumSlot::kOwnedChild), false);
  slot::Show(reward[si], true);
  Ref<CollectionTest> self(this);
  // Line and level are stored by value, so turning the page while the advertisement runs does not
  // change which card is granted.
  slot::SetClick(reward[si].get(), [self, line, level] {
    if (self) self->RewardCardButton(line, level);
  });
}

void CollectionTest::DrawEmpty(int i) {
  GameObject* frameObj = frames[static_cast<std::size_t>(i)].get();
  if (frameObj) {
    // Hides the children but not the frame object itself, so a later page can bring single parts
    // back.
    for (Transform* child : frameObj->transform().children()) child->gameObject().SetActive(false);
  }
  slot::Enable<Image>(frameObj, false);
  // Slot 7 reaches up to frames[4]; the top row has nothing above it. UpdateButtons draws in
  // rising order, so the slot above is already finished and will not undo this.
  if (i >= kLinesPerPage) slot::Show(slot::Child(frames[static_cast<std::size_t>(i - kLinesPerPage)].get(), -1), false);
}

void CollectionTest::NextPage() {
  // Past the last page it wraps to 0. The index moves first because both redraws read it.
  index = index + 1 > maxIndex ? 0 : index + 1;
  UpdateTexts();
  UpdateButtons();
  Debug::Log(std::to_string(index));
}

void CollectionTest::PrePage() {
  index = index == 0 ? maxIndex : index - 1;
  UpdateTexts();
  UpdateButtons();
  Debug::Log(std::to_string(index));
}

void CollectionTest::ShowImage(const std::shared_ptr<Texture2D>& texture, int /*index*/) {
  slot::Show(ShowCurrentCard, true);
  if (img) img->texture = texture;
  // Puts the picture back in place, so a shift left from one card does not carry over to the next.
  if (GameObject* zoomed = slot::Child(ShowCurrentCard.get(), 1))
    if (auto* rt = zoomed->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, 0});
}

void CollectionTest::ShowPage(int line) {
  slot::Show(ShowThree, true);
  if (auto* viewer = ShowThree ? ShowThree->GetComponent<::cr::ShowThree>() : nullptr) viewer->UpdateImgs(line);
}

void CollectionTest::ShowPage(int line, int dbCount) {
  slot::Show(ShowThree, true);
  if (auto* viewer = ShowThree ? ShowThree->GetComponent<::cr::ShowThree>() : nullptr)
    viewer->UpdateOpponentImgs(line - dbCount);
}

void CollectionTest::RewardCardButton(int stageNum, int level) {
  Ref<CollectionTest> self(this);
  // stageNum is the album line DrawLocked passed in, so it counts special lines after the
  // player's. The component is checked again when the callback runs, as it may be gone by then.
  card_reward::ShowRewardedAd("CollectionTest", [self, stageNum, level] {
    if (self) self->RewardCard(stageNum, level);
  });
}

void CollectionTest::RewardCard(int stageNum, int level) {
  CardManager* cards = GameManager::Cards();
  if (!cards) return;
  // Grants before redrawing, so the count includes the new card and its slot changes from locked
  // to owned.
  card_reward::GrantCard(*cards, stageNum, level);
  UpdateTexts();
  UpdateButtons();
}

}  // namespace cr
