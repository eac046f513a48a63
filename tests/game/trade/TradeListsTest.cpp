/*
 * Checks what the player sees and can press in the trade: the card lists by level, their badges,
 * frames, captions and names, the tabs, the scam card, the sums slider and the button animations.
 * A test first writes card amounts into the fixture's records, because opening the scene saves
 * them and the lists are built from what it loads. Presses then go through the scene's own
 * buttons, and the results are read from the objects shown and the counts in memory. Lists and
 * tabs ignore presses while isPlayingAnim is set, so tests wait for the rival's turn before
 * acting.
 */
#include <gtest/gtest.h>

#include "content/TradeHand.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/trade/CardCaption.h"
#include "game/trade/TradingScam.h"
#include "game/trade/ValueSlider.h"
#include "tests/game/trade/TradeFixture.h"

namespace cr::test {
namespace {

struct TradeListsTest : TradeFixture {
  // Names of the active buttons in child order, so a comparison checks the order of the cards as
  // well as which are offered.
  static std::vector<std::string> Buttons(const std::string& list) {
    std::vector<std::string> out;
    for (Transform* t : Obj(list + "/Contents").transform().children())
      if (t->gameObject().activeSelf()) out.push_back(t->gameObject().name);
    return out;
  }
  // Badge, label, caption and frame are reached through the child slots the game code itself uses,
  // so a change to the button's layout has to keep those slots in step.
  static GameObject& Badge(const std::string& button) {
    return ChildAt(Obj(button).transform(), TradePlayerScroll::kBadgeChild).gameObject();
  }
  static std::string Count(const std::string& button) {
    return ChildAt(Badge(button).transform(), TradePlayerScroll::kBadgeLabelChild)
        .gameObject()
        .GetComponent<Text>()
        ->text;
  }
  // The value and level a button (or any card on the canvas) shows, as "<value> <level>".
  static std::string CaptionOf(GameObject& card, ChildSlot slot) {
    // Reads the two texts of the caption block, for example "8" and "EPIC" as "8 EPIC".
    const Transform& block = ChildAt(card.transform(), slot);
    return ChildAt(block, CardCaptionLayout::kValueChild).gameObject().GetComponent<Text>()->text + " " +
           ChildAt(block, CardCaptionLayout::kStarsChild).gameObject().GetComponent<Text>()->text;
  }
  static GameObject& Frame(const std::string& button) {
    return ChildAt(Obj(button).transform(), TradePlayerScroll::kFrameChild).gameObject();
  }
  // Throws from a list button and lets the rival answer.
  void Throw(const std::string& button) {
    // Scripted so that the rival's answer is the same on each run.
    Random::Script({0.5, 0.5, 0, 0, 0.5, 0.5});
    Press(button);
    Frames(1);
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  }
};

TEST_F(TradeListsTest, BadgesCountFromTwoAndAButtonGoesWithItsLastCard) {
  // Amounts are indexed by level, so the first number is the pile in OneStarScroll. One, two and
  // five cards cover no badge, the smallest badge and a larger one.
  lines[0].currentCardAmount = {1, 0, 0, 0};
  lines[1].currentCardAmount = {2, 0, 0, 0};
  lines[2].currentCardAmount = {5, 0, 0, 0};
  OpenAndLetTheRivalOpen();
  EXPECT_EQ(Buttons("OneStarScroll"), (std::vector<std::string>{"Card0", "Card1", "Card2"}));
  EXPECT_FALSE(Badge("OneStarScroll/Contents/Card0").activeSelf());
  EXPECT_TRUE(Badge("OneStarScroll/Contents/Card1").activeSelf());
  EXPECT_EQ(Count("OneStarScroll/Contents/Card1"), "2");
  EXPECT_EQ(Count("OneStarScroll/Contents/Card2"), "5");

  // Each throw waits for the lock to be free again; a press made earlier would be ignored.
  Throw("OneStarScroll/Contents/Card0");
  Throw("OneStarScroll/Contents/Card1");
  Throw("OneStarScroll/Contents/Card2");
  // Card0 went from 1 to 0 and lost its button, Card1 from 2 to 1 and lost only its badge, Card2
  // from 5 to 4 and keeps both.
  EXPECT_EQ(Buttons("OneStarScroll"), (std::vector<std::string>{"Card1", "Card2"}));
  EXPECT_FALSE(Badge("OneStarScroll/Contents/Card1").activeSelf());
  EXPECT_EQ(Count("OneStarScroll/Contents/Card2"), "4");
  EXPECT_EQ(cards().cardDBs[0].currentCardAmount[0], 0);
  EXPECT_EQ(cards().cardDBs[1].currentCardAmount[0], 1);
  EXPECT_EQ(cards().cardDBs[2].currentCardAmount[0], 4);
  // The cards thrown, in order, worth their line's level-0 value.
  EXPECT_EQ(tm().PlayerTradingCard, (std::vector<TradingCard>{{false, 0, 0, 1}, {false, 1, 0, 1}, {false, 2, 0, 1}}));
}

TEST_F(TradeListsTest, PlayerLinesFirstThenSpecialLinesAndFramesOnlyAboveLevelZeroOnPlayerLines) {
  lines[4].currentCardAmount = {1, 1, 0, 1};
  lines[1].currentCardAmount = {0, 3, 0, 0};
  specials[0].currentCardAmount = {0, 1, 0, 0};
  specials[2].currentCardAmount = {2, 0, 0, 1};
  OpenAndLetTheRivalOpen();
  EXPECT_EQ(Buttons("OneStarScroll"), (std::vector<std::string>{"Card4", "Special2"}));
  EXPECT_FALSE(Frame("OneStarScroll/Contents/Card4").activeSelf());
  EXPECT_EQ(Obj("OneStarScroll/Contents/Card4").GetComponent<Image>()->sprite->texture,
            cards().girlTextures[4].levelCardTexs[0]);
  EXPECT_EQ(Obj("OneStarScroll/Contents/Special2").GetComponent<Image>()->sprite->texture,
            cards().specialGirlTextures[2].levelCardTexs[0]);

  // Changing the tab hides the old list and fills the new one; a frame runs before either is
  // looked at.
  Press("TradeUIManager/Rare");
  Frames(1);
  EXPECT_FALSE(Shown("OneStarScroll"));
  EXPECT_EQ(Buttons("TwoStarScroll"), (std::vector<std::string>{"Card1", "Card4", "Special0"}));
  EXPECT_TRUE(Frame("TwoStarScroll/Contents/Card1").activeSelf());
  EXPECT_EQ(Frame("TwoStarScroll/Contents/Card1").GetComponent<RawImage>()->texture, cards().frameTexture[1]);
  // In the list a special line has no frame even at level 1, unlike the player's line beside it.
  EXPECT_FALSE(Frame("TwoStarScroll/Contents/Special0").activeSelf());

  Press("TradeUIManager/Epic");
  Frames(1);
  EXPECT_EQ(Buttons("EpicScroll"), (std::vector<std::string>{"Card4", "Special2"}));
  // Each button says the card's value and level, as the sums count it.
  EXPECT_EQ(CaptionOf(Obj("EpicScroll/Contents/Card4"), TradePlayerScroll::kCaptionChild), "8 EPIC");
  EXPECT_EQ(CaptionOf(Obj("EpicScroll/Contents/Special2"), TradePlayerScroll::kCaptionChild), "32 EPIC");

  // Every thrown card above level 0 wears its frame, a special line's too.
  Press("TradeUIManager/Rare");
  // Special0 holds only a level-1 card, so its button is in the Rare list and that tab must be
  // showing before the throw.
  Frames(1);
  Throw("TwoStarScroll/Contents/Special0");
  GameObject* thrown = nullptr;
  // The thrown card is looked up by name among the table's children, and the last match is kept.
  for (Transform* t : tm().Table->transform().children())
    if (t->gameObject().name == "Card") thrown = &t->gameObject();
  ASSERT_NE(thrown, nullptr);
  auto* frame = ChildAt(thrown->transform(), TradeCardLayout::kFrameChild).gameObject().GetComponent<SpriteRenderer>();
  EXPECT_TRUE(frame->enabled());
  EXPECT_EQ(frame->sprite->texture, cards().frameTexture[1]);
  // On the table too, each card says its level and value, the rival's as well.
  auto caption = [](GameObject& card) {
    return ChildAt(card.transform(), TradeCardLayout::kCaptionChild).gameObject().GetComponent<TextMesh>()->text;
  };
  EXPECT_EQ(caption(*thrown), "\u2605\u2605  6");
  EXPECT_EQ(caption(*tm().EnemyCards.at(0)), "\u2605  3");
}

TEST_F(TradeListsTest, LevelsAreNamedAsEverywhereAndTheTabsFollow) {
  EXPECT_EQ(LevelName(0), "\u2605");
  EXPECT_EQ(LevelName(1), "\u2605\u2605");
  EXPECT_EQ(LevelName(2), "\u2605\u2605\u2605");
  EXPECT_EQ(LevelName(3), "EPIC");
  // A level past the last one gives an empty name rather than an error.
  EXPECT_EQ(LevelName(4), "");
  // No amounts are set here, so the first list has nothing to offer and the empty notice can be
  // checked below.
  Open();
  // In level order: the index is the level whose name the tab must carry.
  const char* tabs[] = {"Normal", "Rare", "SuperRare", "Epic"};
  for (int level = 0; level < 4; ++level)
    EXPECT_EQ(Obj(std::string("TradeUIManager/") + tabs[level]).GetComponentInChildren<Text>(true)->text,
              LevelName(level));
  // A tier with nothing to offer says so, under its own name.
  Frames(1);
  EXPECT_TRUE(Shown("Lists/Empty"));
  EXPECT_EQ(Obj("Lists/Empty").GetComponent<Text>()->text, "NO " + LevelName(0) + " CARDS");
}

// A full hand (ten piles) on the reference screen: every card is at least 100 pixels wide, and
// where they overlap each one still takes a press at its own centre (as a finger or the bot does).
TEST_F(TradeListsTest, AFullHandOverlapsButEveryCardIsWideAndPressable) {
  // Six player lines and four special lines, each with a pile of two, make the ten buttons.
  for (auto& l : lines) l.currentCardAmount = {2, 0, 0, 0};
  for (auto& s : specials) s.currentCardAmount = {2, 0, 0, 0};
  OpenAndLetTheRivalOpen();
  ASSERT_EQ(Buttons("OneStarScroll").size(), 10u);
  EXPECT_FALSE(Shown("Lists/Empty"));
  GameObject& contents = Obj("OneStarScroll/Contents");
  // Start values beyond any screen, so the first card replaces both.
  float left = 1e9f, right = -1e9f;
  for (Transform* t : contents.transform().children()) {
    const Rect r = ScreenRectOf(t->gameObject());
    EXPECT_GE(r.width, 100.0f) << t->gameObject().name;
    left = std::min(left, r.x);
    right = std::max(right, r.x + r.width);
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Input::PointerDown(0, centre);
    // The press is handled during a frame, so PressedObject is asked only after one has run. It
    // must be this card and not a neighbour lying over its centre.
    Frames(1);
    EXPECT_EQ(EventSystem::PressedObject(0), &t->gameObject());
    Input::PointerUp(0, {360, 640});  // lifted off it, over the table: no throw
    Frames(1);
  }
  EXPECT_GE(left, 0.0f);
  EXPECT_LE(right, 720.0f) << "the whole hand is on the screen";
  // Ten presses were let go away from their cards, and none of them threw one.
  EXPECT_TRUE(tm().PlayerTradingCard.empty());
}

// On a phone a full hand leaves each card a narrow strip: every card still carries its line's name
// on its plate, a word a line, smaller than on a hand that fits but never below the smallest size.
TEST_F(TradeListsTest, EveryCardOfAFullHandOnAPhoneCarriesItsName) {
  // Puts the screen size back when the test is left by any route, including a failed ASSERT or an
  // exception from Obj, so that later tests do not inherit the phone's size.
  struct ScreenBack {
    ~ScreenBack() { Screen::Reset(); }
  } back;
  // Set before the scene is opened, so the hand is laid out for this width from the start.
  Screen::width = 390;
  Screen::height = 844;
  for (auto& l : lines) l.currentCardAmount = {2, 0, 0, 0};
  for (auto& s : specials) s.currentCardAmount = {2, 0, 0, 0};
  OpenAndLetTheRivalOpen();
  // Obj throws if a card has no name plate, so the loop below also proves that each one has its
  // text object.
  auto name = [](const std::string& card) -> Text& {
    return *Obj("OneStarScroll/Contents/" + card + "/Name/Text").GetComponent<Text>();
  };
  EXPECT_EQ(name("Card0").text, "ARIA");
  // The line break is part of the text: a two-word name takes two lines to fit the strip.
  EXPECT_EQ(name("Special1").text, "VOID\nEMPRESS");
  for (Transform* t : Obj("OneStarScroll/Contents").transform().children()) {
    const Text& n = name(t->gameObject().name);
    EXPECT_FALSE(n.text.empty()) << t->gameObject().name;
    EXPECT_GE(n.fontSize, TradeHand::kNameFontMin);
    EXPECT_FALSE(n.raycastTarget) << "the name never takes a press from its card";
  }
  EXPECT_LT(name("Card2").fontSize, TradeHand::kNameFontMax) << "CLOVER shrinks to its strip";

  // Only "Card" or "Special" followed by the number of an existing line has a name. Here the
  // number is missing, negative, too large or followed by a letter, and the last name has another
  // prefix altogether.
  for (const char* notACard : {"Card", "Card-1", "Card99", "Card1x", "Special", "RewardImg"})
    EXPECT_EQ(TradeHand::NameOf(notACard), "") << notACard;
}

TEST_F(TradeListsTest, TabsAndListButtonsDoNothingWhileLockedAndTheShownTabIsNotRebuilt) {
  lines[0].currentCardAmount = {2, 1, 0, 0};
  Open();
  Frames(2);
  // Two frames after opening, the rival's first turn still holds the lock, so the presses below
  // meet a locked table.
  ASSERT_TRUE(tm().isPlayingAnim);
  Press("TradeUIManager/Rare");
  Press("OneStarScroll/Contents/Card0");
  Frames(1);
  EXPECT_TRUE(Shown("OneStarScroll"));
  EXPECT_FALSE(Shown("TwoStarScroll"));
  EXPECT_TRUE(tm().PlayerTradingCard.empty());
  EXPECT_EQ(Count("OneStarScroll/Contents/Card0"), "2");

  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 5));
  // Kept to tell whether the list still holds the same button object or a new one.
  GameObject* before = &Obj("OneStarScroll/Contents/Card0");
  Press("TradeUIManager/Normal");
  Frames(1);
  EXPECT_EQ(&Obj("OneStarScroll/Contents/Card0"), before) << "the shown list keeps its buttons";
  // A list shown again is rebuilt from the counts in memory.
  Throw("OneStarScroll/Contents/Card0");
  Press("TradeUIManager/Rare");
  Frames(1);
  Press("TradeUIManager/Normal");
  Frames(1);
  // Only the addresses are compared: the old button may have been destroyed in the rebuild, so it
  // must not be dereferenced.
  EXPECT_NE(&Obj("OneStarScroll/Contents/Card0"), before);
  // Two cards less the one thrown leaves one, which shows no badge.
  EXPECT_FALSE(Badge("OneStarScroll/Contents/Card0").activeSelf());
  // The scam card must point at the list now shown, since the tabs have changed it twice.
  EXPECT_EQ(Obj("TradingScam").GetComponent<TradingScam>()->scroll.get(), &Obj("OneStarScroll"));
}

// SpawnScamCard is called directly, so the refusal has to come from the method itself and not from
// a button that ignores the press.
TEST_F(TradeListsTest, TheScamCardIsRefusedWhileLockedOrWhenBothStandAtDeal) {
  OpenAndLetTheRivalOpen();
  TradePlayerScroll& list = *Obj("OneStarScroll").GetComponent<TradePlayerScroll>();
  tm().isPlayingAnim = true;
  list.SpawnScamCard(Obj("TradingScam"));
  // The lock is lifted before the second call, so that only the pair of Deal states is left to
  // refuse it.
  tm().isPlayingAnim = false;
  tm().playerState = tm().enemyState = TradeState::Deal;
  list.SpawnScamCard(Obj("TradingScam"));
  EXPECT_FALSE(tm().isPlayerScam);
  EXPECT_TRUE(Shown("TradingScam"));
  EXPECT_TRUE(tm().PlayerTradingCard.empty());
}

// The slider shows the rival's sum minus the player's, held between -10 and 10: 25 - 3 = 22 shows
// as 10, 0 - 13 as -10, and 1 - 10 = -9 passes unchanged.
TEST_F(TradeListsTest, TheSliderShowsTheRivalsLeadWithinTenEitherWay) {
  Open();
  Frames(1);
  const struct {
    int enemy, player;
    float shown;
  } cases[] = {{25, 3, 10}, {0, 13, -10}, {1, 10, -9}, {12, 3, 9}, {5, 5, 0}};
  for (const auto& c : cases) {
    // No frame runs between these calls and the checks, so the calls themselves must bring the
    // slider and the text up to date.
    tm().enemyCost(c.enemy);
    tm().playerCost(c.player);
    EXPECT_EQ(Obj("ValueSlider").GetComponent<Slider>()->value(), c.shown) << c.enemy << " - " << c.player;
    EXPECT_EQ(Obj("sumsText").GetComponent<Text>()->text,
              "YOU " + std::to_string(c.player) + " : " + std::to_string(c.enemy) + " RIVAL");
  }
}

TEST_F(TradeListsTest, APressMovesTheArmAndIsResetAfterOneSecond) {
  OpenAndLetTheRivalOpen();
  AnimManager& anim = *tm().animationManager;
  Animator& nego = *Obj("PlayerButtons/Nego").GetComponent<Animator>();
  Animator& arm = *Obj("PlayerArm").GetComponent<Animator>();
  // The name of the button's object selects the arm's flag, here "Nego" for isNego, while Push is
  // set on the button's own animator.
  anim.PlayerButtonPush(nego);
  EXPECT_TRUE(arm.GetBool("isNego"));
  EXPECT_FALSE(arm.GetBool("isDeal"));
  EXPECT_TRUE(nego.GetBool("Push"));
  // Checked at 0.95 and then 1.05 seconds after the press, either side of the reset, because time
  // moves in whole frames.
  Seconds(0.95);
  EXPECT_TRUE(nego.GetBool("Push"));
  Seconds(0.1);
  EXPECT_FALSE(nego.GetBool("Push"));
  EXPECT_FALSE(arm.GetBool("isNego"));

  // A button of another name moves no arm, and its reset may still end a trade.
  GameObject& odd = GameObject::Create("Other");
  Animator& oddAnim = odd.AddComponent<Animator>();
  oddAnim.AddBool("Push");
  // With both sides at Deal, the delayed reset is what ends the trade, even for a button that
  // matches no arm flag.
  tm().playerState = tm().enemyState = TradeState::Deal;
  anim.EnemyButtonPush(oddAnim);
  EXPECT_FALSE(oddAnim.GetBool("Push"));
  for (const char* f : {"isDeny", "isNego", "isDeal"})
    EXPECT_FALSE(Obj("EnemyArm").GetComponent<Animator>()->GetBool(f));
  Seconds(1.05);
  EXPECT_TRUE(tm().tradeEnding());
}

}  // namespace
}  // namespace cr::test
