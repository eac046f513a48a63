// The two albums on the fixture's catalogue: three player lines and two special lines, so the album
// with rewards has two pages (lines 0-2, then special lines 0-1 and an empty column) and the
// simpler album one page of six.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/SaveKeys.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardRecords.h"
#include "game/collection/CollectionFixture.h"
#include "game/collection/CollectionPagination.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"

namespace cr::test {
namespace {

// The album's slots run in rows of three: a column is a line, a row is a level, and slot = level *
// 3 + column. Slot 7 is therefore level 2 of the page's middle line.
struct AlbumTest : CollectionFixture {
  // Clears the player lines only; the fixture's special lines already start without copies. It
  // edits the catalogue, so it must run before StartCollection().
  void NoCopies() {
    for (CardDB& line : catalogue) line.currentCardAmount = {0, 0, 0, 0};
  }
  void OpenAlbum() { Show("CollectionTest"); }
  std::shared_ptr<Texture2D> Picture(int slot) {
    const Image* im = Album().Images[static_cast<std::size_t>(slot)]->GetComponent<Image>();
    return im->sprite ? im->sprite->texture : nullptr;
  }
  // The frame is found by position, as the second child of the picture's parent, so reordering the
  // children of a slot breaks this lookup.
  std::shared_ptr<Texture2D> FrameOf(int slot) {
    return Album()
        .Images[static_cast<std::size_t>(slot)]
        ->transform()
        .parent()
        ->GetChild(1)
        .gameObject()
        .GetComponent<RawImage>()
        ->texture;
  }
};

TEST_F(AlbumTest, WithNoCopiesEverySlotIsLockedAndTheCountersStartFromZero) {
  NoCopies();
  StartCollection();
  OpenAlbum();
  // 3 lines x 4 levels + 2 special lines x 3 levels (their epic level is the gallery's).
  EXPECT_EQ(Album().cardCnt, 18);
  EXPECT_EQ(TextOf("cntText"), "0/18");
  EXPECT_EQ(TextOf("pageText"), "1/2");
  for (int i = 0; i < kSlots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SlotLocked(i));
    // Exactly one listener: with a second one, a single press would ask for the reward twice.
    EXPECT_EQ(Album().reward[static_cast<std::size_t>(i)]->GetComponent<Button>()->onClick.listenerCount(), 1u);
  }
}

TEST_F(AlbumTest, PagesWrapBothWaysAndStartAtTheFirstOnEveryOpening) {
  StartCollection();
  OpenAlbum();
  CollectionTest& a = Album();
  // maxIndex is the index of the last page and not the number of pages, so two pages give 1.
  ASSERT_EQ(a.maxIndex, 1);
  a.PrePage();
  EXPECT_EQ(a.index, 1) << "back from the first page is the last";
  EXPECT_EQ(TextOf("pageText"), "2/2");
  EXPECT_TRUE(Debug::Contains("1"));
  a.NextPage();
  EXPECT_EQ(a.index, 0) << "on from the last page is the first";
  EXPECT_EQ(TextOf("pageText"), "1/2");
  // The album is closed on its second page, so the 0 after reopening can only come from the
  // opening.
  a.NextPage();
  Show("CollectionTest", false);
  OpenAlbum();
  EXPECT_EQ(a.index, 0);
}

TEST_F(AlbumTest, StageLabelsNameTheLinesAndHidePastTheLast) {
  StartCollection();
  OpenAlbum();
  EXPECT_EQ(TextOf("stageText1"), "Stage1");
  EXPECT_EQ(TextOf("stageText3"), "Stage3");
  Album().NextPage();
  EXPECT_TRUE(Active("stageText1"));
  EXPECT_EQ(TextOf("stageText2"), "Stage5");
  EXPECT_FALSE(Active("stageText3")) << "album line 5 is past the five lines";
  EXPECT_TRUE(CollectionPagination::IsItemVisible(0, 1));
  EXPECT_FALSE(CollectionPagination::IsItemVisible(1, 1));
  EXPECT_FALSE(CollectionPagination::IsItemVisible(-1, 5));
}

TEST_F(AlbumTest, CounterCountsDistinctCardsAndNotTheSpecialLinesEpicLevel) {
  NoCopies();
  catalogue[0].currentCardAmount = {5, 0, 0, 2};
  specialCatalogue[0].currentCardAmount = {1, 0, 0, 7};
  StartCollection();
  OpenAlbum();
  EXPECT_EQ(TextOf("cntText"), "3/18");
}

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
  EXPECT_FALSE(Album().reward[10]->activeSelf());
}

TEST_F(AlbumTest, RowsGetTheirFramesAndPressingAnOwnedCardOpensItFullSize) {
  catalogue[2].currentCardAmount = {1, 1, 1, 1};
  StartCollection();
  OpenAlbum();
  // The first and third rows share frame 2, the second has frame 1 and the epic row frame 3.
  for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(FrameOf(i), cards().frameTexture[2]) << i;
  for (int i : {3, 4, 5}) EXPECT_EQ(FrameOf(i), cards().frameTexture[1]) << i;
  for (int i : {9, 10, 11}) EXPECT_EQ(FrameOf(i), cards().frameTexture[3]) << i;

  // Moved off centre first, so that the position checked after the press has to be set by the
  // opening.
  Obj("ShowCurrentCard/img").GetComponent<RectTransform>()->SetAnchoredPosition({120, -80});
  Album().buttons[5]->GetComponent<Button>()->Press();  // line 2, level 1
  EXPECT_TRUE(Active("CollectionTest/ShowCurrentCard"));
  EXPECT_EQ(Album().img->texture, LineTex(2, 1));
  EXPECT_EQ(Obj("ShowCurrentCard/img").GetComponent<RectTransform>()->anchoredPosition(), Vector2(0, 0))
      << "the picture opens in the middle";
}

TEST_F(AlbumTest, SecondPageShowsSpecialLinesToLevelTwoAndEmptySlotsPastThem) {
  NoCopies();
  specialCatalogue[1].currentCardAmount = {0, 1, 0, 1};
  StartCollection();
  OpenAlbum();
  Album().NextPage();
  // Columns: special line 0, special line 1, nothing.
  EXPECT_TRUE(SlotLocked(0));
  EXPECT_TRUE(SlotOwned(4));
  EXPECT_EQ(Picture(4), cards().specialGirlTextures[1].levelCardTexs[1]);
  for (int i : {2, 5, 8, 9, 10, 11}) EXPECT_TRUE(SlotEmpty(i)) << i;
  // The slots above an empty one lose their last child (the link to the row below).
  EXPECT_FALSE(AlbumFrame(6).transform().GetChild(3).gameObject().activeSelf());
  EXPECT_FALSE(AlbumFrame(7).transform().GetChild(3).gameObject().activeSelf());

  // Back on the first page every slot is drawn again from its state.
  Album().NextPage();
  // No slot stays empty from page 2, which would happen if the hidden parts were not switched on
  // again.
  for (int i = 0; i < kSlots; ++i) EXPECT_TRUE(SlotLocked(i)) << i;
}

// A reward on a special line: both lists saved, exactly that slot owned, the counter up by one.
TEST_F(AlbumTest, RewardGrantsExactlyThatCardAndSavesBothLists) {
  NoCopies();
  StartCollection();
  OpenAlbum();
  Album().NextPage();
  // Read after the album is open and turned, so that only the reward's own writing is counted.
  const std::uint64_t before = store().Transactions();
  Album().RewardCard(4, 2);  // special line 1, level 2: slot 7 of page 2
  EXPECT_EQ(store().Transactions(), before + 1) << "both lists in one transaction";
  EXPECT_EQ(cards().opponentCardDBs[1].currentCardAmount, (std::vector<int>{0, 0, 1, 0}));
  EXPECT_TRUE(SlotOwned(7));
  // Only the slots that hold a card on this page are listed; 2, 5, 8 and the bottom row are empty,
  // not locked.
  for (int i : {0, 1, 3, 4, 6}) EXPECT_TRUE(SlotLocked(i)) << i;
  EXPECT_EQ(TextOf("cntText"), "1/18");
  EXPECT_EQ(CardRecords::LoadOpponentCardDBs(store(), specialCatalogue)[1].currentCardAmount[2], 1);
  EXPECT_TRUE(Has(store(), kCardDB));

  Album().RewardCard(0, 3);
  EXPECT_EQ(CardRecords::LoadCardDBs(store(), catalogue)[0].currentCardAmount[3], 1);
}

struct AlbumRewardAdTest : AlbumTest {
  std::shared_ptr<SimulatedAdNetwork> network;
  void TearDown() override {
    AlbumTest::TearDown();
    Ads::Reset();
  }
  // The network must exist before the ad manager is created, and half a second then passes for its
  // first load to be answered before the album opens. With fill false no ad is there to show.
  void StartWithAds(bool fill) {
    network = StartRewardedOnlyNetwork(fill);
    NoCopies();
    StartCollection();
    GameObject::Create("ADMob").AddComponent<ADMob>();
    Run(0.5);
    OpenAlbum();
  }
  // The network's clock moves before each frame. With no slack for rounding this may run one tick
  // more than asked, which is harmless because the tests need only a minimum wait.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      network->Advance(1.0 / 60);
      Frame(1.0 / 60);
    }
  }
};

TEST_F(AlbumRewardAdTest, ARewardButtonGrantsItsCardOnlyAfterTheAd) {
  StartWithAds(true);
  Album().reward[4]->GetComponent<Button>()->Press();  // line 1, level 1
  EXPECT_EQ(cards().cardDBs[1].currentCardAmount[1], 0) << "nothing before the ad is watched";
  Run(1.5);
  EXPECT_EQ(cards().cardDBs[1].currentCardAmount[1], 1);
  EXPECT_TRUE(SlotOwned(4));
  EXPECT_EQ(CardRecords::LoadCardDBs(store(), catalogue)[1].currentCardAmount[1], 1);
}

TEST_F(AlbumRewardAdTest, WithNoAdTheSlotStaysLocked) {
  StartWithAds(false);
  Album().reward[4]->GetComponent<Button>()->Press();
  // Longer than the 1.5 s in which the test above gets its card, so a late grant would be noticed.
  Run(2.5);
  EXPECT_TRUE(SlotLocked(4));
  EXPECT_EQ(cards().cardDBs[1].currentCardAmount[1], 0);
}

// ---- the simpler album -------------------------------------------------------------------------

struct LinesTest : AlbumTest {
  // Owned means all three at once: the button enabled, the owned child shown and the locked child
  // hidden. A false result alone does not tell a locked slot from a half-drawn one.
  static bool LineOwned(int s) {
    const Collection& c = Lines();
    const GameObject& frame = *c.frames[static_cast<std::size_t>(s)];
    return c.buttons[static_cast<std::size_t>(s)]->GetComponent<Button>()->enabled() &&
           frame.transform().GetChild(Collection::kOwnedChild).gameObject().activeSelf() &&
           !frame.transform().GetChild(Collection::kLockedChild).gameObject().activeSelf();
  }
};

TEST_F(LinesTest, ALineIsOwnedWithAnyOrdinaryCopyAndOpensTheViewer) {
  NoCopies();
  catalogue[0].currentCardAmount = {0, 0, 0, 1};  // an epic card alone does not count
  catalogue[1].currentCardAmount = {1, 0, 3, 0};
  specialCatalogue[0].currentCardAmount = {0, 1, 0, 0};
  StartCollection();
  Show("Collection");
  EXPECT_FALSE(LineOwned(0));
  EXPECT_TRUE(LineOwned(1));
  EXPECT_EQ(Lines().Images[1]->GetComponent<Image>()->sprite->texture, LineTex(1, 2)) << "its highest level";
  EXPECT_TRUE(LineOwned(3));
  EXPECT_FALSE(LineOwned(4));
  EXPECT_FALSE(LineOwned(5)) << "past the last line";

  Lines().buttons[1]->GetComponent<Button>()->Press();
  EXPECT_TRUE(Active("ShowThree"));
  EXPECT_EQ(TextOf("ShowThree/Text"), "Stage2");
  Lines().buttons[3]->GetComponent<Button>()->Press();
  EXPECT_FALSE(Active("ShowThree/Text")) << "a special line has no stage";
  EXPECT_TRUE(Viewer().imgs[1]->enabled());
}

TEST_F(LinesTest, PagesWrapAndAFullLastPageLeavesOnePageOfLockedSlots) {
  catalogue.push_back(Line({1, 0, 0, 0}));  // 4 + 2 lines: exactly one page, and a locked one after it
  StartCollection();
  Show("Collection");
  // Going back from page 0 wraps to page 1, which exists although all six lines fit on page 0.
  Lines().PrePage();
  EXPECT_EQ(Lines().index, 1);
  for (int s = 0; s < Collection::kSlots; ++s) EXPECT_FALSE(LineOwned(s)) << s;
  Lines().NextPage();
  EXPECT_EQ(Lines().index, 0);
  EXPECT_TRUE(LineOwned(0));
  Lines().NextPage();
  Show("Collection", false);
  Show("Collection");
  EXPECT_EQ(Lines().index, 1) << "the simpler album keeps its page";
}

}  // namespace
}  // namespace cr::test
