#pragma once
// The album with rewards. A page shows three card lines side by side, one row per level (row r is
// level r): an owned card shows its picture and opens the full-size view `ShowCurrentCard` when
// pressed; a missing card is locked and carries a reward button that grants exactly that card after
// a rewarded advertisement. The album also counts the distinct cards owned against all collectible
// cards ("cntText"), shows the page ("pageText") and a stage label over each line.
//
// Album line n counts across both record lists: n < own is player line n, own <= n < own + opp is
// special line n - own (own, opp: the sizes of cardDBs and opponentCardDBs). Special lines show
// levels 0 to 2 only; their epic level lives in the epic gallery.
//
// Each activation starts on page 0 and redraws; cardCnt and maxIndex are worked out at the first
// activation (and again only while they are 0). Pages wrap both ways. Nothing is saved except a
// granted reward ("CardDB", then "OpponentCardDB").
//
// Slot i of a page uses buttons[i], frames[i], Images[i] and reward[i], laid out as AlbumSlot says.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace cr {

// The parts of one album slot that the redraw reaches by index. The scene builds every slot so:
//   frames[i]            the slot's frame object, with an Image (the locked card's cover) and
//     child kLockedChild   shown on a locked slot;
//     child kOwnedChild    shown on an owned slot;
//     last child           hidden when the slot one row down is empty;
//   Images[i]            the picture (an Image); its parent's child kFramePictureChild is the
//                        RawImage with the level frame; its grandparent is shown on owned slots;
//   an empty slot hides every child of its frame object, so the card parts sit below it.
struct AlbumSlot {
  static constexpr int kLockedChild = 1;
  static constexpr int kOwnedChild = 3;
  static constexpr int kFramePictureChild = 1;
};

class CollectionTest : public MonoBehaviour {
  CR_COMPONENT(CollectionTest)
  CollectionTest() = default;
  CollectionTest(const CollectionTest&) = default;

  // Card lines side by side on a page, and the rows that hold an own line's levels.
  static constexpr int kLinesPerPage = 3;

  std::vector<Ref<GameObject>> buttons;
  std::vector<Ref<GameObject>> frames;
  std::vector<Ref<GameObject>> Images;
  std::vector<Ref<GameObject>> reward;
  std::shared_ptr<Sprite> locked;  // not read
  Ref<GameObject> btns;            // carries the slots' GridLayoutGroup (constraintCount = lines a page)
  int maxIndex = 0;
  int index = 0;
  Ref<GameObject> ShowThree;
  int imageCnt = 0;
  Ref<Text> stageText1;
  Ref<Text> stageText2;
  Ref<Text> stageText3;
  Ref<Text> cntText;
  Ref<Text> pageText;
  int cardCnt = 0;
  Ref<GameObject> ShowCurrentCard;
  Ref<RawImage> img;
  Ref<RawImage> frame;  // not read

  void OnEnable() override;

  void UpdateTexts();
  void UpdateButtons();
  void NextPage();
  void PrePage();
  void UpdateStageText(Text& stageText, int cardIndex, int totalCardCount);
  std::string UpdateCardCnt() const;
  // Opens the full-size view with `texture` (its picture back in the middle); `index` is not used.
  void ShowImage(const std::shared_ptr<Texture2D>& texture, int index);
  // The line viewer for player line `index` / for the special line at album line `index`.
  void ShowPage(int index);
  void ShowPage(int index, int dbCount);
  // A reward button: RewardCard(stageNum, level) once a rewarded advertisement has been watched.
  void RewardCardButton(int stageNum, int level);
  void RewardCard(int stageNum, int level);

  static void DeclareFields(Fields<CollectionTest>& f) {
    CR_FIELD(f, buttons);
    CR_FIELD(f, frames);
    CR_FIELD(f, Images);
    CR_FIELD(f, reward);
    CR_FIELD(f, locked);
    CR_FIELD(f, btns);
    CR_FIELD(f, maxIndex);
    CR_FIELD(f, index);
    CR_FIELD(f, ShowThree);
    CR_FIELD(f, imageCnt);
    CR_FIELD(f, stageText1);
    CR_FIELD(f, stageText2);
    CR_FIELD(f, stageText3);
    CR_FIELD(f, cntText);
    CR_FIELD(f, pageText);
    CR_FIELD(f, cardCnt);
    CR_FIELD(f, ShowCurrentCard);
    CR_FIELD(f, img);
    CR_FIELD(f, frame);
  }

 private:
  enum class SlotKind { Own, Opponent, Empty };
  void DrawOwned(int i, const std::shared_ptr<Texture2D>& picture);
  void DrawLocked(int i, int line, int level);
  void DrawEmpty(int i);
  int SlotCount() const;
};

}  // namespace cr
