// The two albums of the game scene on the shipped catalogue's shape: six player lines and four
// special lines, so the album with rewards has four pages of three lines (the last holding special
// line 3 and two empty columns) and the line album two pages of six.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/collection/CollectionFixture.h"
#include "game/collection/CollectionPagination.h"

namespace cr::test {
namespace {

// Slots are numbered row by row, three to a row: slot % 3 is the column, which stands for a line,
// and slot / 3 is the row, which stands for a level. Tests change the catalogues before
// StartCollection(), which builds the scene from them.
struct AlbumTest : CollectionFixture {
  void OpenAlbum() { Press("CollectionButton"); }
  // Null when the slot has no sprite, so a comparison fails cleanly instead of reading through a
  // null pointer.
  std::shared_ptr<Texture2D> Picture(int slot) {
    const Image* im = Album().Images[static_cast<std::size_t>(slot)]->GetComponent<Image>();
    return im->sprite ? im->sprite->texture : nullptr;
  }
  // The frame's picture is a sibling of the card image: the path goes up to the slot's parent and
  // down to a fixed child, so it depends on the order of the children.
  std::shared_ptr<Texture2D> FrameOf(int slot) {
    return Album()
        .Images[static_cast<std::size_t>(slot)]
        ->transform()
        .parent()
        ->GetChild(AlbumSlot::kFramePictureChild)
        .gameObject()
        .GetComponent<RawImage>()
        ->texture;
  }
  static std::string Slot(int i) { return "CollectionTest/Slot" + std::to_string(i); }
};

TEST_F(AlbumTest, WithNoCopiesEverySlotIsLockedAndTheCountersStartFromZero) {
  NoCopies();
  StartCollection();
  OpenAlbum();
  ASSERT_TRUE(Shown("CollectionTest"));
  // 6 lines x 4 levels + 4 special lines x 3 levels (their epic level is the gallery's).
  EXPECT_EQ(Album().cardCnt, 36);
  EXPECT_EQ(TextOf("cntText"), "0/36");
  EXPECT_EQ(TextOf("pageText"), "1/4");
  for (int i = 0; i < kSlots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SlotLocked(i));
    // With a second listener, one press would ask for the reward twice.
    EXPECT_EQ(Album().reward[static_cast<std::size_t>(i)]->GetComponent<Button>()->onClick.listenerCount(), 1u);
  }
  // A locked card says which level it stands for: row r is level r.
  EXPECT_EQ(TextOf(Slot(0) + "/Lock/Level"), "\u2605");
  // Slot 5 is in row 5 / 3 = 1 and so stands for level 1, shown as two stars; slot 11 is in row 3,
  // the epic level.
  EXPECT_EQ(TextOf(Slot(5) + "/Lock/Level"), "\u2605\u2605");
  EXPECT_EQ(TextOf(Slot(7) + "/Lock/Level"), "\u2605\u2605\u2605");
  EXPECT_EQ(TextOf(Slot(11) + "/Lock/Level"), "EPIC");
}

TEST_F(AlbumTest, PagesWrapBothWaysStageLabelsFollowAndEveryOpeningStartsAtTheFirst) {
  StartCollection();
  OpenAlbum();
  CollectionTest& a = Album();
  // Ten lines in three columns need four pages, so the last index is 3.
  ASSERT_EQ(a.maxIndex, 3);
  EXPECT_EQ(TextOf("stageText1"), "Stage1");
  EXPECT_EQ(TextOf("stageText3"), "Stage3");
  Press("CollectionTest/PrePage");
  EXPECT_EQ(a.index, 3) << "back from the first page is the last";
  EXPECT_EQ(TextOf("pageText"), "4/4");
  EXPECT_EQ(TextOf("stageText1"), "Stage10");
  EXPECT_FALSE(Active("stageText2")) << "album line 10 is past the ten lines";
  EXPECT_FALSE(Active("stageText3"));
  Press("CollectionTest/NextPage");
  EXPECT_EQ(a.index, 0) << "on from the last page is the first";
  EXPECT_EQ(TextOf("pageText"), "1/4");
  // Leaves the album on its second page before closing it, so the reopening has something to
  // reset.
  Press("CollectionTest/NextPage");
  Press("CollectionTest/Close");
  OpenAlbum();
  EXPECT_EQ(a.index, 0);
  // An item is visible from 0 up to, but not including, the count.
  EXPECT_TRUE(CollectionPagination::IsItemVisible(0, 1));
  EXPECT_FALSE(CollectionPagination::IsItemVisible(1, 1));
  EXPECT_FALSE(CollectionPagination::IsItemVisible(-1, 5));
}

// Copies of the same card count once: {5, 0, 0, 2} gives two cards, and {1, 0, 0, 7} on a special
// line gives one because its epic level is left out, so three in all.
TEST_F(AlbumTest, CounterCountsDistinctCardsAndNotTheSpecialLinesEpicLevel) {
  NoCopies();
  catalogue[0].currentCardAmount = {5, 0, 0, 2};
  specialCatalogue[0].currentCardAmount = {1, 0, 0, 7};
  StartCollection();
  OpenAlbum();
  EXPECT_EQ(TextOf("cntText"), "3/36");
}

// Each level is judged by its own count; owning the highest does not unlock the ones below it.
TEST_F(AlbumTest, OwnLineOwningOnlyItsEpicCardShowsOnlyTheBottomRowOwned) {
  NoCopies();
  catalogue[1].currentCardAmount = {0, 0, 0, 1};
  StartCollection();
  OpenAlbum();
  // Column 1: slots 1, 4, 7, 10 are levels 0 to 3 of line 1.
  EXPECT_TRUE(SlotLocked(1));
  EXPECT_TRUE(SlotLocked(4));
  EXPECT_TRUE(SlotLocked(7));
  EXPECT_TRUE(SlotOwned(10));
  EXPECT_EQ(Picture(10), LineTex(1, 3));
}

TEST_F(AlbumTest, RowsGetTheirFramesAndPressingAnOwnedCardOpensItFullSize) {
  catalogue[2].currentCardAmount = {1, 1, 1, 1};
  StartCollection();
  OpenAlbum();
  for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(FrameOf(i), cards().frameTexture[2]) << i;
  for (int i : {3, 4, 5}) EXPECT_EQ(FrameOf(i), cards().frameTexture[1]) << i;
  for (int i : {9, 10, 11}) EXPECT_EQ(FrameOf(i), cards().frameTexture[3]) << i;

  // Moves the picture away first, so that finding it at the origin later proves that opening it
  // put it back.
  Obj("CollectionTest/ShowCurrentCard/img").GetComponent<RectTransform>()->SetAnchoredPosition({120, -80});
  Press(Slot(5) + "/Card");  // line 2, level 1
  EXPECT_TRUE(Active("CollectionTest/ShowCurrentCard"));
  EXPECT_EQ(Album().img->texture, LineTex(2, 1));
  EXPECT_EQ(Obj("CollectionTest/ShowCurrentCard/img").GetComponent<RectTransform>()->anchoredPosition(), Vector2(0, 0))
      << "the picture opens in the middle";
}

TEST_F(AlbumTest, SpecialLinesShowLevelsToTwoAndPositionsPastThemAreEmpty) {
  NoCopies();
  specialCatalogue[1].currentCardAmount = {0, 1, 0, 1};
  StartCollection();
  OpenAlbum();
  Press("CollectionTest/NextPage");
  Press("CollectionTest/NextPage");
  // Page 3, columns: special lines 0, 1 and 2; their epic row is the gallery's.
  EXPECT_TRUE(SlotLocked(0));
  EXPECT_TRUE(SlotOwned(4));
  EXPECT_EQ(Picture(4), SpecialTex(1, 1));
  for (int i : {9, 10, 11}) EXPECT_TRUE(SlotEmpty(i)) << i;
  // The slots above an empty one lose their last child (the link to the row below).
  EXPECT_FALSE(AlbumFrame(6).transform().GetChild(3).gameObject().activeSelf());

  // Page 4: special line 3, then nothing.
  Press("CollectionTest/NextPage");
  EXPECT_TRUE(SlotLocked(0));
  for (int i : {1, 2, 4, 5, 7, 8, 9, 10, 11}) EXPECT_TRUE(SlotEmpty(i)) << i;
  // Back on the first page every slot is drawn again from its state.
  Press("CollectionTest/NextPage");
  // Slots emptied on page 4 have to come back as locked, so a page change must undo the hiding as
  // well as do it.
  for (int i = 0; i < kSlots; ++i) EXPECT_TRUE(SlotLocked(i)) << i;
}

// A reward on a special line: both lists saved in one transaction, exactly that slot owned, the
// counter up by one; with no ad to show, nothing.
struct AlbumRewardCase {
  // Also used as the suffix of the test's name, so it may hold only letters and digits.
  const char* what;
  // Whether the simulated network has an ad to give.
  bool fill;
};
struct AlbumRewardTest : AlbumTest, ::testing::WithParamInterface<AlbumRewardCase> {};

TEST_P(AlbumRewardTest, ARewardButtonGrantsExactlyItsCardOnlyAfterTheAd) {
  NoCopies();
  StartWithAds(GetParam().fill);
  OpenAlbum();
  Press("CollectionTest/NextPage");
  Press("CollectionTest/NextPage");
  // Taken just before the press, so transactions from starting the scene do not count.
  const std::uint64_t before = store().Transactions();
  Press(Slot(7) + "/Reward");  // special line 1, level 2
  EXPECT_EQ(cards().opponentCardDBs[1].currentCardAmount[2], 0) << "nothing before the ad is watched";
  // Long enough for the ad to be shown and finished, and for the reward to be handled.
  Run(2.5);
  if (!GetParam().fill) {
    EXPECT_TRUE(SlotLocked(7));
    EXPECT_EQ(store().Transactions(), before);
    return;
  }
  EXPECT_EQ(store().Transactions(), before + 1) << "both lists in one transaction";
  EXPECT_EQ(cards().opponentCardDBs[1].currentCardAmount, (std::vector<int>{0, 0, 1, 0}));
  // Read from the save and not from the manager's list, so the reward is proved to be stored as
  // well as held in memory.
  EXPECT_EQ(SavedSpecials()[1].currentCardAmount[2], 1);
  EXPECT_TRUE(SlotOwned(7));
  for (int i : {0, 1, 3, 4, 6}) EXPECT_TRUE(SlotLocked(i)) << i;
  EXPECT_EQ(TextOf("cntText"), "1/36");
}
INSTANTIATE_TEST_SUITE_P(Ads, AlbumRewardTest,
                         ::testing::Values(AlbumRewardCase{"Watched", true}, AlbumRewardCase{"NoAdToShow", false}),
                         [](const ::testing::TestParamInfo<AlbumRewardCase>& p) { return p.param.what; });

// ---- the line album ----------------------------------------------------------------------------

struct LinesTest : AlbumTest {
  // Asks for the whole owned state, including an enabled button and a hidden lock, so a frame that
  // was only partly redrawn does not pass.
  static bool LineOwned(int s) {
    const Collection& c = Lines();
    const GameObject& frame = *c.frames[static_cast<std::size_t>(s)];
    return frame.activeSelf() && c.buttons[static_cast<std::size_t>(s)]->GetComponent<Button>()->enabled() &&
           frame.transform().GetChild(Collection::kOwnedChild).gameObject().activeSelf() &&
           !frame.transform().GetChild(Collection::kLockedChild).gameObject().activeSelf();
  }
  static bool LineLocked(int s) {
    const GameObject& frame = *Lines().frames[static_cast<std::size_t>(s)];
    return frame.activeSelf() && frame.transform().GetChild(Collection::kLockedChild).gameObject().activeSelf();
  }
  // The line album is reached from inside the album with rewards, so that one has to be opened
  // first.
  static void OpenLines() {
    Press("CollectionButton");
    Press("CollectionTest/Lines");
  }
};

TEST_F(LinesTest, ALineIsOwnedWithAnyOrdinaryCopyAndOpensTheViewer) {
  NoCopies();
  catalogue[0].currentCardAmount = {0, 0, 0, 1};  // an epic card alone does not count
  // The picture follows the highest ordinary level with a copy, here level 2, and not the number
  // of copies.
  catalogue[1].currentCardAmount = {1, 0, 3, 0};
  specialCatalogue[0].currentCardAmount = {0, 1, 0, 0};
  StartCollection();
  OpenLines();
  EXPECT_TRUE(LineLocked(0));
  EXPECT_TRUE(LineOwned(1));
  EXPECT_EQ(Lines().Images[1]->GetComponent<Image>()->sprite->texture, LineTex(1, 2)) << "its highest level";
  Press("Collection/Slot1/Card");
  EXPECT_TRUE(Active("ShowThree"));
  EXPECT_EQ(TextOf("ShowThree/Text"), "Stage2");
  Press("ShowThree/Back");

  Press("Collection/NextPage");
  EXPECT_TRUE(LineOwned(0)) << "special line 0";
  EXPECT_TRUE(LineLocked(1));
  Press("Collection/Slot0/Card");
  EXPECT_FALSE(Active("ShowThree/Text")) << "a special line has no stage";
  EXPECT_TRUE(Viewer().imgs[1]->enabled());
}

// Ten lines at six to a page make two pages; the second has four special lines in places 0 to 3
// and nothing in 4 and 5.
TEST_F(LinesTest, PositionsPastTheLastLineAreHiddenAndPagesWrap) {
  StartCollection();
  OpenLines();
  for (int s = 0; s < Collection::kSlots; ++s) EXPECT_TRUE(Shown("Collection/Slot" + std::to_string(s) + "/Frame"));
  Press("Collection/PrePage");
  EXPECT_EQ(Lines().index, 1) << "back from the first page is the last, the one with the special lines";
  for (int s : {0, 1, 2, 3}) EXPECT_TRUE(LineLocked(s)) << s;
  for (int s : {4, 5}) EXPECT_FALSE(Shown("Collection/Slot" + std::to_string(s) + "/Frame")) << "no line at " << s;
  Press("Collection/NextPage");
  EXPECT_EQ(Lines().index, 0);
  EXPECT_TRUE(Shown("Collection/Slot5/Frame")) << "shown again where there is a line";
  EXPECT_TRUE(LineOwned(0));
  // Closes on the second page to show the difference from the album with rewards, which goes back
  // to its first page on every opening.
  Press("Collection/NextPage");
  Press("Collection/Close");
  OpenLines();
  EXPECT_EQ(Lines().index, 1) << "the line album keeps its page";
}

}  // namespace
}  // namespace cr::test
