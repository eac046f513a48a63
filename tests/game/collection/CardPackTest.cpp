// Card packs on the game scene's own pack screens: the draws, the set-up, the open and claim
// sequence in both modes, the second pack behind a rewarded advertisement, the progress panel that
// hands out every third pack, and a stage's end that lands the run, the bar and the packs at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/collection/CollectionFixture.h"

namespace cr::test {
namespace {

// PackCard and PackFrame read the live GachaScript list, so they work only while a pack is set up.
// After the third claim Cards is empty and at() throws.
struct CardPackTest : CollectionFixture {
  static GameObject& PackCard(int k) { return *Gacha().Cards.at(static_cast<std::size_t>(k)); }
  // The frame is a sibling of the card, so the path goes up to the card's parent and down to the
  // child at kFrameChild.
  static SpriteRenderer& PackFrame(int k) {
    return *PackCard(k)
                .transform()
                .parent()
                ->GetChild(CardPackLayout::kFrameChild)
                .gameObject()
                .GetComponent<SpriteRenderer>();
  }
  std::vector<CardDB> Saved() { return SavedCards(); }
  // Open, then the three claims with their waits, as a player taps them.
  void OpenAndClaimAll() {
    Press("GachaCanvas/openBtn");
    // The claim button comes five seconds after the open, and 5.1 steps just past that.
    Run(5.1);
    for (int c = 0; c < 3; ++c) {
      // A failed ASSERT leaves only this helper, not the test that called it, so callers still
      // check the resulting state themselves.
      ASSERT_TRUE(Gacha().claimBtn->activeSelf()) << "claim " << c;
      Press("GachaCanvas/claimBtn");
      // There is no wait after the third claim: it puts the pack away or reloads the stage, and
      // callers look at the result straight after the press.
      if (c < 2) Run(2.1);
    }
  }
};

struct RollCase {
  int roll;
  int level;
};

struct CardPackRollTest : CardPackTest, ::testing::WithParamInterface<RollCase> {};

// Each draw is a roll, then a line; three equal draws add three copies of one card.
TEST_P(CardPackRollTest, TheRollChoosesTheLevelAndEveryCopyCounts) {
  const RollCase& c = GetParam();
  StartCollection();
  // Copied before the canvas is shown, because showing it already draws and grants the pack.
  const std::vector<int> before = cards().cardDBs[1].currentCardAmount;
  Random::Script({static_cast<double>(c.roll), 1, static_cast<double>(c.roll), 1, static_cast<double>(c.roll), 1});
  Show("GachaCanvas");
  std::vector<int> expected = before;
  expected[static_cast<std::size_t>(c.level)] += 3;
  EXPECT_EQ(cards().cardDBs[1].currentCardAmount, expected);
  EXPECT_EQ(Saved()[1].currentCardAmount, expected) << "granted and saved before the pack is opened";
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(PackCard(k).GetComponent<MeshRenderer>()->material().GetTexture("_MainTex"), LineTex(1, c.level));
    // A level-0 card has no frame; levels 1 and 2 show the frame texture of their level.
    EXPECT_EQ(PackFrame(k).enabled(), c.level > 0);
    if (c.level > 0) {
      EXPECT_EQ(PackFrame(k).sprite->texture, cards().frameTexture[static_cast<std::size_t>(c.level)]);
    }
  }
  // Nothing left over means the set-up took the six scripted values, two for each card.
  EXPECT_EQ(Random::scriptedLeft(), 0u);
}

// Both ends of each band: 0 to 39 gives level 0, 40 to 69 level 1, and 70 to 99 level 2.
INSTANTIATE_TEST_SUITE_P(Boundaries, CardPackRollTest,
                         ::testing::Values(RollCase{0, 0}, RollCase{39, 0}, RollCase{40, 1}, RollCase{69, 1},
                                           RollCase{70, 2}, RollCase{99, 2}),
                         [](const ::testing::TestParamInfo<RollCase>& p) {
                           return "Roll" + std::to_string(p.param.roll);
                         });

TEST_F(CardPackTest, SetUpAfterARunHidesTheStageAndPlacesThePackBeforeTheCamera) {
  StartCollection();
  Show("GachaCanvas");
  GachaScript& g = Gacha();
  EXPECT_FALSE(gm().CurrentMap->activeSelf());
  EXPECT_FALSE(player().gameObject().activeSelf());
  // The camera is moved to the "CamPos" marker and the pack to its own spawn marker, so both
  // positions come from the scene and not from numbers here.
  EXPECT_EQ(player().mainCamera->transform().position(), Obj("CamPos").transform().position());
  ASSERT_TRUE(g.cardPack);
  EXPECT_EQ(g.cardPack->transform().position(), Obj("CardPackSpawnPos").transform().position());
  EXPECT_EQ(g.cardPackAnim.get(), g.cardPack->GetComponent<Animator>());
  EXPECT_TRUE(g.openBtn->activeSelf());
  EXPECT_FALSE(g.claimBtn->activeSelf());
  ASSERT_EQ(g.Cards.size(), 3u);
  // Index k in Cards belongs to the object named "Card" plus k + 1, so the last index, 2, sits
  // below "Card3".
  EXPECT_EQ(g.Cards[2]->transform().parent()->gameObject().name, "Card3");
}

TEST_F(CardPackTest, OpeningAndClaimingShowTheCardsOneByOneThenOfferASecondPack) {
  StartCollection();
  Show("GachaCanvas");
  GachaScript& g = Gacha();
  // The animator and the pack are held by reference here because the third claim clears
  // g.cardPack, while the checks after it still need the pack object.
  Animator& anim = *g.cardPackAnim;
  GameObject& pack = *g.cardPack;
  g.ClickOpenCardPack();
  EXPECT_FALSE(g.openBtn->activeSelf());
  EXPECT_TRUE(anim.GetBool("Open"));
  // 4.9 and then 0.2 seconds bracket the five-second wait: still hidden at 4.9, shown at 5.1.
  Run(4.9);
  EXPECT_FALSE(g.claimBtn->activeSelf()) << "five real-time seconds of opening";
  Run(0.2);
  ASSERT_TRUE(g.claimBtn->activeSelf());

  g.ClickClaim();
  // The first claim brings on the second card and the second claim the third, so "Appear2" goes
  // with claim one and "Appear3" with claim two.
  EXPECT_TRUE(anim.GetBool("Appear2"));
  EXPECT_FALSE(g.claimBtn->activeSelf());
  Run(2.1);
  g.ClickClaim();
  EXPECT_TRUE(anim.GetBool("Appear3"));
  Run(2.1);
  ASSERT_TRUE(g.claimBtn->activeSelf());
  g.ClickClaim();
  EXPECT_FALSE(g.claimBtn->activeSelf());
  EXPECT_FALSE(pack.activeSelf()) << "the pack is put away";
  EXPECT_FALSE(g.cardPack);
  EXPECT_TRUE(ui().RewardPanel->activeSelf());
  EXPECT_EQ(g.appearCount, 1);
  EXPECT_EQ(g.claimCount, 0) << "a fourth claim starts over instead of going past the third";
  EXPECT_TRUE(g.Cards.empty());
}

TEST_F(CardPackTest, CardPackButtonModeReloadsTheStageWithoutAdvancingIt) {
  stage = 4;
  StartCollection();
  // Shown first so that the later check proves the button mode hides it.
  Show("RewardPanel");
  Show("CardPackButtonPannel");
  EXPECT_TRUE(Gacha()._isCardPackButton);
  EXPECT_TRUE(Active("GachaCanvas"));
  EXPECT_FALSE(Active("RewardPanel"));
  EXPECT_FALSE(Active("canvas"));
  EXPECT_TRUE(player().gameObject().activeSelf()) << "the camera still hangs below the runner";
  OpenAndClaimAll();
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_FALSE(Active("GachaCanvas")) << "a fresh stage";
  EXPECT_EQ(Load(store(), kStageNum), 4);
  EXPECT_EQ(gm().StageNum, 4);
}

struct SecondPackTest : CardPackTest {
  void SetUp() override {
    CardPackTest::SetUp();
    // StartCollection saves this value, so it must be set before a test starts the scene. A stage
    // step then shows as 4.
    stage = 3;
  }
};

TEST_F(SecondPackTest, ASecondPackFromTheRewardPanelEndsInContinueWhichAdvancesTheStage) {
  StartWithAds(true);
  Show("GachaCanvas");
  OpenAndClaimAll();
  ASSERT_TRUE(Active("RewardPanel"));
  const std::vector<CardDB> afterFirst = Saved();

  Random::Script({75, 2, 75, 2, 75, 2});
  Press("RewardPanel/GetReward");
  // The simulated advertisement runs for one second; 1.5 leaves time for it to end and for the
  // reward to set up the pack.
  Run(1.5);
  EXPECT_FALSE(Active("RewardPanel"));
  EXPECT_FALSE(Obj("NothanksBtn").activeSelf());
  ASSERT_TRUE(Gacha().cardPack) << "a new pack is set up";
  EXPECT_TRUE(Gacha().openBtn->activeSelf());
  EXPECT_EQ(Saved()[2].currentCardAmount[2], afterFirst[2].currentCardAmount[2] + 3);

  OpenAndClaimAll();
  EXPECT_EQ(Load(store(), kStageNum), 4) << "Continue of the result screen";
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_EQ(gm().StageNum, 4);
}

TEST_F(SecondPackTest, WithNoAdTheRewardPanelStaysAndNoPackIsDrawn) {
  StartWithAds(false);
  Show("GachaCanvas");
  OpenAndClaimAll();
  const std::vector<CardDB> afterFirst = Saved();
  Press("RewardPanel/GetReward");
  Run(2.5);
  EXPECT_TRUE(Active("RewardPanel"));
  EXPECT_FALSE(Gacha().cardPack);
  // The whole set of saved records is compared, so a copy granted to any line or level would fail
  // here.
  EXPECT_EQ(Saved(), afterFirst);
}

// ---- the progress panel --------------------------------------------------------------------------

TEST_F(CardPackTest, EveryThirdFillOpensAPackAndStartsOverFromZero) {
  StartCollection();
  // With no saved fraction the bar starts from zero.
  EXPECT_FALSE(Has(store(), kPercentage));
  Image& cover = *Obj("ProgressImage").GetComponent<Image>();
  const float expected[] = {0.333f, 0.666f};
  for (float value : expected) {
    SCOPED_TRACE(value);
    Show("CardPackPanel");
    EXPECT_FALSE(Obj("NextBtn").activeSelf());
    Run(1.0);
    EXPECT_FALSE(Obj("NextBtn").activeSelf()) << "the bar is still filling";
    Run(0.6);
    EXPECT_TRUE(Obj("NextBtn").activeSelf());
    EXPECT_NEAR(Load(store(), kPercentage), value, 1e-5);
    EXPECT_NEAR(cover.fillAmount, 1 - value, 0.01) << "the cover shrinks as the bar fills";
    // The label is rounded, not cut: 0.333 shows "33%" and 0.666 shows "67%".
    EXPECT_EQ(TextOf("percentagetxt"), std::to_string(static_cast<int>(std::lround(value * 100))) + "%");
    EXPECT_FALSE(Active("GachaCanvas"));
    // The fill starts on activation, so the panel must be hidden before the next round can show it
    // again.
    Show("CardPackPanel", false);
  }
  Show("CardPackPanel");
  Run(1.4);
  // Read at 1.4 seconds, before the fill ends, so the difference counts only what the end of the
  // fill commits.
  const std::uint64_t before = store().Transactions();
  Run(0.2);
  EXPECT_EQ(store().Transactions(), before + 1) << "the bar's reset and the pack's copies land together";
  EXPECT_EQ(Load(store(), kPercentage), 0.0f);
  EXPECT_TRUE(Active("GachaCanvas")) << "the third fill opens a pack";
  EXPECT_FALSE(Obj("canvas").activeSelf());
  EXPECT_FALSE(Obj("NextBtn").activeSelf());
}

TEST_F(CardPackTest, TheProgressPanelStartsFromTheSavedFraction) {
  Save(store(), kPercentage, 0.5f);
  StartCollection();
  Show("CardPackPanel");
  Run(1.6);
  // 0.5 plus one step of 0.333 gives 0.833, short of full, so no pack opens and the fraction is
  // kept.
  EXPECT_NEAR(Load(store(), kPercentage), 0.833f, 1e-5);
}

// ---- a stage's end -----------------------------------------------------------------------------

// From the result screen to the next stage nothing is saved: the run's copies, the bar's third and
// both packs land with the stage step in one transaction, so a game killed on the pack screen
// replays the stage as it was (paid once, the bar where it was).
int Copies(const std::vector<CardDB>& lines) {
  // Sums over every line and level, so the total is known even when the draws are not scripted.
  int n = 0;
  for (const CardDB& line : lines)
    for (int a : line.currentCardAmount) n += a;
  return n;
}

TEST_F(SecondPackTest, AfterARunTheCopiesTheBarAndBothPacksLandWithTheStageStep) {
  Save(store(), kPercentage, 0.666f);
  StartWithAds(true);
  const std::vector<CardDB> savedBefore = Saved();
  const std::uint64_t before = store().Transactions();
  // Level 1 earns one copy at level 0 and one at level 1, the two run copies counted below.
  cards().cardDBs[3].currentCardLevel = 1;  // stage 3 carries line 3
  Show("EndingUITwo");
  Run(2.1);
  Press("EndingUITwo/Continue");  // opens the progress panel, whose third fill opens a pack
  Run(1.6);
  ASSERT_TRUE(Active("GachaCanvas"));
  EXPECT_EQ(Copies(cards().cardDBs), Copies(savedBefore) + 2 + 3) << "the run's two copies and a pack of three";
  OpenAndClaimAll();
  ASSERT_TRUE(Active("RewardPanel"));
  Press("RewardPanel/GetReward");
  Run(1.5);
  ASSERT_TRUE(Gacha().cardPack) << "the second pack";
  EXPECT_EQ(Copies(cards().cardDBs), Copies(savedBefore) + 2 + 6);
  EXPECT_EQ(Saved(), savedBefore) << "nothing of it saved yet";
  EXPECT_NEAR(Load(store(), kPercentage), 0.666f, 1e-6);
  // The live records are five and then eight copies ahead of the store, yet no transaction has
  // been made since the scene started.
  EXPECT_EQ(store().Transactions(), before);

  // Taken before the last claim, which saves and then reloads the scene.
  const std::vector<CardDB> granted = cards().cardDBs;
  OpenAndClaimAll();  // the second pack's third claim goes on
  EXPECT_EQ(store().Transactions(), before + 1) << "one transaction";
  EXPECT_EQ(Load(store(), kStageNum), 4);
  EXPECT_EQ(Load(store(), kPercentage), 0.0f);
  const std::vector<CardDB> saved = Saved();
  for (std::size_t i = 0; i < saved.size(); ++i)
    EXPECT_EQ(saved[i].currentCardAmount, granted[i].currentCardAmount) << i;
  // At least one, not exactly one, because the unscripted packs may add more copies of the same
  // card.
  EXPECT_GE(saved[3].currentCardAmount[1], 1) << "the run's level-1 copy";
  EXPECT_EQ(gm().StageNum, 4);
}

TEST_F(CardPackTest, WhenTheBarDoesNotFillItsThirdLandsWithTheStageStep) {
  Save(store(), kPercentage, 0.333f);
  StartCollection();
  Show("EndingUITwo");
  Run(2.1);
  Press("EndingUITwo/NoThanks");
  Run(1.6);
  ASSERT_TRUE(Shown("CardPackPanel/NextBtn"));
  EXPECT_NEAR(Load(store(), kPercentage), 0.333f, 1e-6) << "not before the stage step";
  EXPECT_EQ(Load(store(), kStageNum), 3);
  Press("CardPackPanel/NextBtn");
  EXPECT_EQ(Load(store(), kStageNum), 4);
  // 0.333 plus 0.333: the fraction waited in memory until "NextBtn" stepped the stage.
  EXPECT_NEAR(Load(store(), kPercentage), 0.666f, 1e-6);
}

}  // namespace
}  // namespace cr::test
