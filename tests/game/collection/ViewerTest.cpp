// The line viewer, the epic gallery, and the two gestures on the full-size pictures, on the game
// scene's own screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/collection/CollectionFixture.h"
#include "game/collection/DragOnTouch.h"
#include "game/collection/PinchToZoom.h"

namespace cr::test {
namespace {

struct ViewerTest : CollectionFixture {
  // activeSelf reads the button's own flag, so a hidden parent screen does not change the answer.
  bool GetShown() { return Viewer().getButton->activeSelf(); }
  // The viewer opened on player line `line`, as the line album opens it.
  static void View(int line) {
    Show("ShowThree");
    Viewer().UpdateImgs(line);
  }
};

// One viewer drawing: the saved stage, the zero-based line opened, the copies owned of each level
// and whether the get button is expected. The levels are indices into amount, which holds four
// counts.
struct GetButtonCase {
  // Becomes the end of the test's name, so it must be unique and hold letters, digits or
  // underscores.
  const char* what;
  int stage;
  int line;
  std::vector<int> amount;
  bool shown;
};

struct ViewerGetButtonTest : ViewerTest, ::testing::WithParamInterface<GetButtonCase> {};

TEST_P(ViewerGetButtonTest, ShowsForAPassedStageWhileItsTopLevelIsMissing) {
  const GetButtonCase& c = GetParam();
  // Copies and stage go in before StartCollection, so the scene starts with them already in place.
  catalogue[static_cast<std::size_t>(c.line)].currentCardAmount = c.amount;
  stage = c.stage;
  StartCollection();
  View(c.line);
  EXPECT_EQ(GetShown(), c.shown);
  EXPECT_EQ(TextOf("ShowThree/Text"), "Stage" + std::to_string(c.line + 1));
  // The viewer has entries for levels 0 to 2; the fourth count is not drawn here. With {0, 1, 1,
  // 0}, entry 0 is covered and entries 1 and 2 show their pictures.
  for (int l = 0; l < 3; ++l) {
    const bool owned = c.amount[static_cast<std::size_t>(l)] > 0;
    Image& entry = *Viewer().imgs[static_cast<std::size_t>(l)];
    // The Image component is switched off, not its object, which lets the cover, a child of that
    // object, still appear in its place.
    EXPECT_EQ(entry.enabled(), owned) << l;
    EXPECT_EQ(entry.transform().GetChild(ShowThree::kCoverChild).gameObject().activeSelf(), !owned) << l;
    // The sprite is read for owned levels alone; what a missing level's disabled image holds is
    // left open.
    if (owned) {
      EXPECT_EQ(entry.sprite->texture, LineTex(c.line, l));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerGetButtonTest,
                         ::testing::Values(GetButtonCase{"OnlyLevel0AfterItsStage", 2, 1, {1, 0, 0, 0}, true},
                                           GetButtonCase{"OnlyLevel0OnItsOwnStage", 1, 1, {1, 0, 0, 0}, false},
                                           GetButtonCase{"OnlyLevel0BeforeItsStage", 0, 1, {1, 0, 0, 0}, false},
                                           GetButtonCase{"Level0MissingButTopOwned", 2, 1, {0, 1, 1, 0}, false},
                                           GetButtonCase{"EveryLevelOwned", 2, 1, {1, 1, 1, 0}, false},
                                           GetButtonCase{"LineZeroCannotBeReplayed", 2, 0, {1, 0, 0, 0}, false}),
                         [](const ::testing::TestParamInfo<GetButtonCase>& p) { return p.param.what; });

TEST_F(ViewerTest, TheLevelsAreNamedAsEverywhereElse) {
  StartCollection();
  View(1);
  EXPECT_EQ(TextOf("ShowThree/Level0/Caption"), "\u2605");
  EXPECT_EQ(TextOf("ShowThree/Level1/Caption"), "\u2605\u2605");
  EXPECT_EQ(TextOf("ShowThree/Level2/Caption"), "\u2605\u2605\u2605");
}

// The replay is paid for with a rewarded ad, as the result screen's restart is: the stage is
// played again only once the ad has been watched; the saved stage stays.
struct ReplayCase {
  const char* what;
  // Whether the ad network has a rewarded ad to give; without one the press must change nothing.
  bool fill;
};
struct ViewerReplayTest : ViewerTest, ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ViewerReplayTest, TheGetButtonReplaysItsStageOnlyAfterAWatchedAd) {
  catalogue[1].currentCardAmount = {1, 0, 0, 0};
  stage = 2;
  StartWithAds(GetParam().fill);
  View(1);
  ASSERT_TRUE(GetShown());
  Press("ShowThree/GetBtn");
  EXPECT_FALSE(Has(store(), kTmpStageNum)) << "nothing before the ad is watched";
  EXPECT_EQ(gm().StageNum, 2);
  // Long enough for the ad to play, pay and reload the scene. The case without an ad runs just as
  // long, so its unchanged state is not merely a check made too early.
  Run(2.5);
  // The replay goes under its own key, kTmpStageNum, so the player's progress reads 2 in both
  // cases while the replayed stage is 1.
  EXPECT_EQ(Load(store(), kStageNum), 2);
  if (!GetParam().fill) {
    EXPECT_FALSE(Has(store(), kTmpStageNum));
    EXPECT_EQ(gm().StageNum, 2);
    return;
  }
  EXPECT_EQ(Load(store(), kTmpStageNum), 1);
  EXPECT_EQ(gm().StageNum, 1) << "the reloaded scene plays the replay";
  EXPECT_EQ(gm().TmpStageNum, 1);
}
INSTANTIATE_TEST_SUITE_P(Ads, ViewerReplayTest,
                         ::testing::Values(ReplayCase{"Watched", true}, ReplayCase{"NoAdToShow", false}),
                         [](const ::testing::TestParamInfo<ReplayCase>& p) { return p.param.what; });

TEST_F(ViewerTest, ASpecialLineNeverShowsTheGetButtonOrTheStageLabel) {
  catalogue[1].currentCardAmount = {1, 0, 0, 0};
  catalogue[2].currentCardAmount = {0, 0, 0, 0};
  specialCatalogue[0].currentCardAmount = {0, 2, 0, 0};
  stage = 2;
  StartCollection();
  View(1);
  // Starting from a line that does show the button proves that drawing the special line takes it
  // away.
  ASSERT_TRUE(GetShown());
  Viewer().UpdateOpponentImgs(0);
  EXPECT_FALSE(GetShown());
  EXPECT_EQ(Viewer().getButton->GetComponent<Button>()->onClick.listenerCount(), 0u);
  EXPECT_FALSE(Active("ShowThree/Text"));
  // Special lines are drawn into the same entries as player lines, so the picture must have been
  // replaced too.
  EXPECT_EQ(Viewer().imgs[1]->sprite->texture, SpecialTex(0, 1));

  // A line with nothing owned does not inherit the button of the line drawn before it.
  View(1);
  ASSERT_TRUE(GetShown());
  View(2);
  EXPECT_FALSE(GetShown());
}

TEST_F(ViewerTest, PressingAnOwnedLevelOpensThatPictureFullSize) {
  catalogue[0].currentCardAmount = {1, 1, 0, 0};
  StartCollection();
  View(0);
  EXPECT_EQ(Viewer().imgs[2]->GetComponent<Button>()->onClick.listenerCount(), 0u) << "a missing level does nothing";
  Press("ShowThree/Level1");
  EXPECT_TRUE(Active("ShowThree/ShowCurrentCard"));
  EXPECT_EQ(Viewer().img->texture, LineTex(0, 1));
}

TEST_F(ViewerTest, TheGalleryShowsEachSpecialLinesEpicCardOnceOwned) {
  specialCatalogue[1].currentCardAmount = {0, 0, 0, 1};
  StartCollection();
  Press("EpicCollectionButton");
  ASSERT_TRUE(Active("EpicGallery"));
  const GameObject& locked = Gallery().imgs[0]->gameObject();
  const GameObject& owned = Gallery().imgs[1]->gameObject();
  // Reads a child's own active flag; the four children swap in pairs, card and owned mark against
  // cover and reward.
  auto child = [](const GameObject& go, int i) { return go.transform().GetChild(i).gameObject().activeSelf(); };
  EXPECT_FALSE(child(locked, ShowThree::kEpicCardChild));
  EXPECT_TRUE(child(locked, ShowThree::kEpicCoverChild));
  EXPECT_FALSE(child(locked, ShowThree::kEpicOwnedChild));
  EXPECT_TRUE(child(locked, ShowThree::kEpicRewardChild)) << "a locked card says how it is won";
  EXPECT_TRUE(child(owned, ShowThree::kEpicCardChild));
  EXPECT_FALSE(child(owned, ShowThree::kEpicCoverChild));
  EXPECT_TRUE(child(owned, ShowThree::kEpicOwnedChild));
  EXPECT_FALSE(child(owned, ShowThree::kEpicRewardChild));
  const auto epic = SpecialTex(1, 3);
  EXPECT_EQ(owned.transform().GetChild(0).GetChild(0).gameObject().GetComponent<Image>()->sprite->texture, epic);
  // A locked entry does not open full size; its Reward child has a button of its own.
  EXPECT_EQ(locked.GetComponent<Button>()->onClick.listenerCount(), 0u);
  Press("EpicGallery/Epic1");
  EXPECT_TRUE(Active("EpicGallery/ShowCurrentCard"));
  EXPECT_EQ(Gallery().img->texture, epic);
}

// The gallery can be filled: a locked epic card is won as the album's locked cards are, after a
// watched rewarded ad, both lists saved in one transaction; with no ad to show it stays locked.
struct GalleryRewardTest : ViewerTest, ::testing::WithParamInterface<ReplayCase> {};

TEST_P(GalleryRewardTest, ALockedEpicCardIsWonForAWatchedAd) {
  StartWithAds(GetParam().fill);
  Press("EpicCollectionButton");
  // Taken after the gallery is open and just before the press, so the difference counts what the
  // reward alone saved.
  const std::uint64_t before = store().Transactions();
  Press("EpicGallery/Epic2/Reward");
  EXPECT_EQ(cards().opponentCardDBs[2].currentCardAmount[3], 0) << "nothing before the ad is watched";
  Run(2.5);
  const GameObject& entry = Gallery().imgs[2]->gameObject();
  if (!GetParam().fill) {
    // With no ad nothing is written at all, not even the same lists again.
    EXPECT_EQ(store().Transactions(), before);
    EXPECT_TRUE(entry.transform().GetChild(ShowThree::kEpicCoverChild).gameObject().activeSelf());
    return;
  }
  EXPECT_EQ(store().Transactions(), before + 1) << "both lists in one transaction";
  EXPECT_EQ(SavedSpecials()[2].currentCardAmount, (std::vector<int>{0, 0, 0, 1}));
  // The player's list is saved along with the special one, and its content must come through
  // unchanged.
  EXPECT_EQ(SavedCards()[0].currentCardAmount, catalogue[0].currentCardAmount);
  // The open gallery is redrawn by the win itself; the test does not reopen it.
  EXPECT_TRUE(entry.transform().GetChild(ShowThree::kEpicCardChild).gameObject().activeSelf());
  EXPECT_FALSE(entry.transform().GetChild(ShowThree::kEpicRewardChild).gameObject().activeSelf());
  for (int other : {0, 1, 3})
    EXPECT_EQ(cards().opponentCardDBs[static_cast<std::size_t>(other)].currentCardAmount[3], 0) << other;
}
INSTANTIATE_TEST_SUITE_P(Ads, GalleryRewardTest,
                         ::testing::Values(ReplayCase{"Watched", true}, ReplayCase{"NoAdToShow", false}),
                         [](const ::testing::TestParamInfo<ReplayCase>& p) { return p.param.what; });

// ---- gestures ------------------------------------------------------------------------------------

struct GestureTest : CollectionFixture {
  // The full-size picture's rect, looked up anew in SetUp for each test.
  RectTransform* target = nullptr;

  // The order matters: the scene must exist before the album opens, and the picture is shown
  // before its rect is looked up.
  void SetUp() override {
    CollectionFixture::SetUp();
    StartCollection();
    Press("CollectionButton");
    Album().ShowImage(LineTex(0, 0), 0);  // the full-size view, its picture in the middle
    target = Obj("CollectionTest/ShowCurrentCard/img").GetComponent<RectTransform>();
  }
  // The album's full-size picture zooms with two fingers.
  PinchToZoom& AddPinch() { return *target->GetComponent<PinchToZoom>(); }
  // One frame of one fixed step with the fingers where `at` puts them.
  static void Fingers(const std::vector<Vector2>& at, bool down) {
    // A finger's pointer id is its index in the list, so a test must keep the same finger at the
    // same place from one call to the next.
    for (std::size_t i = 0; i < at.size(); ++i) {
      // The flag holds for the whole list. To add a finger in the middle of a gesture, press it
      // separately with PointerDown and then list it among the moves.
      if (down) {
        Input::PointerDown(static_cast<int>(i), at[i]);
      } else {
        Input::PointerMove(static_cast<int>(i), at[i]);
      }
    }
    Frame(0.02);
  }
  // Two fingers spreading (factor > 1) or closing around (cx, cy), `steps` frames.
  static void Pinch(float factor, int steps, Vector2 centre = {360, 640}, Vector2 drift = {0, 0}) {
    // Half the distance between the fingers, at the start and at the end. A factor of 1.5 over 5
    // steps gives 110, 120, 130, 140 and 150.
    const float from = 100, to = 100 * factor;
    std::vector<Vector2> at{centre - Vector2{from, 0}, centre + Vector2{from, 0}};
    // The first frame only puts the fingers down at the starting distance, which gives the
    // following frames something to measure against.
    Fingers(at, true);
    for (int i = 1; i <= steps; ++i) {
      const float half = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
      // The drift is shared evenly over the steps and moves both fingers alike, so a factor of 1
      // makes a pure pan.
      const Vector2 c = centre + drift * (static_cast<float>(i) / static_cast<float>(steps));
      at = {c - Vector2{half, 0}, c + Vector2{half, 0}};
      Fingers(at, false);
    }
    Input::PointerUp(0, at[0]);
    Input::PointerUp(1, at[1]);
    // Frames without fingers let the gesture end, so the next Pinch starts afresh.
    Frames(2);
  }
};

TEST_F(GestureTest, AtTheSmallestScaleAPinchCannotMoveThePicture) {
  AddPinch();
  // The centre lies off the middle and the fingers drift, so both a lean toward the pointer and a
  // pan would show up as a changed position.
  Pinch(0.5f, 10, {500, 900}, {80, -60});
  EXPECT_FLOAT_EQ(target->transform().localScale().x, 1);
  EXPECT_EQ(target->anchoredPosition(), Vector2(0, 0));
}

TEST_F(GestureTest, SpreadingZoomsInUpToTheLargestScaleWithoutLeaningPastIt) {
  PinchToZoom& p = AddPinch();
  Pinch(1.5f, 5);
  const float grown = target->transform().localScale().x;
  EXPECT_GT(grown, 1);
  EXPECT_LT(grown, 2);
  Pinch(8, 20);
  EXPECT_FLOAT_EQ(target->transform().localScale().x, p._ZOOM_IN_MAX);
  // Read once the scale has reached its limit, so a later change could come only from the next
  // pinch.
  const Vector2 before = target->anchoredPosition();
  Pinch(2, 5, {600, 1000});  // beyond the largest scale: no lean toward the pointer
  EXPECT_FLOAT_EQ(target->transform().localScale().x, p._ZOOM_IN_MAX);
  EXPECT_EQ(target->anchoredPosition(), before);
  // Panning stays within what the scale adds: (2 * 720 - 720) / 2 across.
  Pinch(1, 30, {360, 640}, {900, 0});
  // The fingers drift 900, more than the 360 allowed, so the picture stops exactly at the bound.
  EXPECT_FLOAT_EQ(target->anchoredPosition().x, 360);
}

TEST_F(GestureTest, OneOrThreeFingersOnlyEndTheGesture) {
  PinchToZoom& p = AddPinch();
  Fingers({{300, 640}, {420, 640}}, true);
  // The fingers go from 120 to 220 apart, which starts the zoom.
  Fingers({{250, 640}, {470, 640}}, false);
  EXPECT_TRUE(p._isZooming);
  const float scale = target->transform().localScale().x;
  Input::PointerDown(2, {360, 300});
  // The first two fingers spread on, from 220 to 320 apart, so the unchanged scale is due to the
  // third finger.
  Fingers({{200, 640}, {520, 640}, {360, 320}}, false);
  EXPECT_FALSE(p._isZooming);
  EXPECT_FLOAT_EQ(target->transform().localScale().x, scale);
  Input::PointerUp(1, {520, 640});
  Input::PointerUp(2, {360, 320});
  // Finger 0 is still down; a single finger must neither resume the zoom nor change the scale.
  Frame(0.02);
  Frame(0.02);
  EXPECT_FALSE(p._isZooming);
  EXPECT_FLOAT_EQ(target->transform().localScale().x, scale);
}

TEST_F(GestureTest, DraggingStopsAtTheBoundsOnBothAxesAndNotWhileHidden) {
  DragOnTouch& d = target->gameObject().AddComponent<DragOnTouch>();
  d.ImagePosition = &target->transform();
  d.min = -100;
  d.max = 100;
  // OnDrag is called directly, outside a frame, so the frame time is set by hand to keep the
  // expected distances fixed.
  Time::deltaTime = 1.0f / 60;
  PointerEventData e;
  e.delta = {40, 10};
  // Empties the log so that the message checked below can come only from this drag.
  Debug::Clear();
  d.OnDrag(e);
  EXPECT_EQ(target->anchoredPosition(), Vector2(20, 5));
  EXPECT_TRUE(Debug::Contains("\xEF\xBF\xBD\xE5\xB7\xA1\xEF\xBF\xBD\xEF\xBF\xBD"));
  // At the rate seen above, half the delta, this would lead to (470, 455); both axes are held at
  // 100.
  e.delta = {900, 900};
  d.OnDrag(e);
  EXPECT_EQ(target->anchoredPosition(), Vector2(100, 100));
  // Only x moves, down to the lower bound; y keeps its 100, so the axes are limited independently.
  e.delta = {-9000, 0};
  d.OnDrag(e);
  EXPECT_EQ(target->anchoredPosition(), Vector2(-100, 100));

  Show("CollectionTest/ShowCurrentCard", false);
  d.OnDrag(e);
  EXPECT_EQ(target->anchoredPosition(), Vector2(-100, 100));
}

}  // namespace
}  // namespace cr::test
