// Card packs: the draws, the set-up, the open and claim sequence in both modes, the second pack
// behind a rewarded advertisement, and the progress panel that hands out every third pack.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/SaveKeys.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardRecords.h"
#include "game/collection/CollectionFixture.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"

namespace cr::test {
namespace {

// AtStage has to run before StartCollection, so that the stage loads from the saves it writes.
// PackCard and PackFrame need a pack that is set up: Cards is empty again after the third claim,
// and at() would throw.
struct CardPackTest : CollectionFixture {
  void AtStage(int stage) {
    Save(store(), kStageNum, stage);
    CardRecords::SaveCardDBs(store(), catalogue);
    CardRecords::SaveOpponentCardDBs(store(), specialCatalogue);
  }
  static GameObject& PackCard(int k) { return *Gacha().Cards.at(static_cast<std::size_t>(k)); }
  // Cards holds the face of a card; its frame is a sibling under the same holder, so the way leads
  // up to the parent and down again to the frame child.
  static SpriteRenderer& PackFrame(int k) {
    return *PackCard(k)
                .transform()
                .parent()
                ->GetChild(CardPackLayout::kFrameChild)
                .gameObject()
                .GetComponent<SpriteRenderer>();
  }
  // Reads the records back from the store and not from cards(), so a comparison proves that the
  // copies were saved.
  std::vector<CardDB> Saved() { return CardRecords::LoadCardDBs(store(), catalogue); }
  // Open, then the three claims with their waits, as a player taps them.
  void OpenAndClaimAll() {
    Gacha().ClickOpenCardPack();
    RunFor(5.1);
    for (int c = 0; c < 3; ++c) {
      ASSERT_TRUE(Gacha().claimBtn->activeSelf()) << "claim " << c;
      InFrame([] { Gacha().ClickClaim(); });
      // No wait follows the last claim, because the callers check its result at once: the reward
      // panel, or the scene it loads.
      if (c < 2) RunFor(2.1);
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
  const std::vector<int> before = cards().cardDBs[1].currentCardAmount;
  Random::Script({static_cast<double>(c.roll), 1, static_cast<double>(c.roll), 1, static_cast<double>(c.roll), 1});
  Show("GachaCanvas");
  std::vector<int> expected = before;
  expected[static_cast<std::size_t>(c.level)] += 3;
  EXPECT_EQ(cards().cardDBs[1].currentCardAmount, expected);
  EXPECT_EQ(Saved()[1].currentCardAmount, expected) << "granted and saved before the pack is opened";
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(PackCard(k).GetComponent<MeshRenderer>()->material().GetTexture("_MainTex"), LineTex(1, c.level));
    EXPECT_EQ(PackFrame(k).enabled(), c.level > 0);
    if (c.level > 0) {
      EXPECT_EQ(PackFrame(k).sprite->texture, cards().frameTexture[static_cast<std::size_t>(c.level)]);
    }
  }
  // Three draws take exactly the six scripted numbers; a leftover would mean that a draw skipped
  // its roll or its line.
  EXPECT_EQ(Random::scriptedLeft(), 0u);
}

// The values sit on both sides of each cut: 0 to 39 gives level 0, 40 to 69 level 1 and 70 to 99
// level 2. Moving a cut by one makes a case fail.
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
  EXPECT_EQ(player().mainCamera->transform().position(), Obj("CamPos").transform().position());
  ASSERT_TRUE(g.cardPack);
  EXPECT_EQ(g.cardPack->transform().position(), Obj("CardPackSpawnPos").transform().position());
  EXPECT_EQ(g.cardPackAnim.get(), g.cardPack->GetComponent<Animator>());
  EXPECT_TRUE(g.openBtn->activeSelf());
  EXPECT_FALSE(g.claimBtn->activeSelf());
  ASSERT_EQ(g.Cards.size(), 3u);
  EXPECT_EQ(g.Cards[2]->transform().parent()->gameObject().name, "Card3");
}

TEST_F(CardPackTest, OpeningAndClaimingShowTheCardsOneByOneThenOfferASecondPack) {
  StartCollection();
  Show("GachaCanvas");
  GachaScript& g = Gacha();
  Animator& anim = *g.cardPackAnim;
  // Taken now, because the third claim clears cardPack and the check that the object went inactive
  // comes after it.
  GameObject& pack = *g.cardPack;
  g.ClickOpenCardPack();
  EXPECT_FALSE(g.openBtn->activeSelf());
  EXPECT_TRUE(anim.GetBool("Open"));
  // 4.9 and then 0.2 seconds bracket the five-second mark, so a button that comes early or late is
  // caught.
  RunFor(4.9);
  EXPECT_FALSE(g.claimBtn->activeSelf()) << "five real-time seconds of opening";
  RunFor(0.2);
  ASSERT_TRUE(g.claimBtn->activeSelf());

  g.ClickClaim();
  EXPECT_TRUE(anim.GetBool("Appear2"));
  EXPECT_FALSE(g.claimBtn->activeSelf());
  RunFor(2.1);
  g.ClickClaim();
  EXPECT_TRUE(anim.GetBool("Appear3"));
  RunFor(2.1);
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
  AtStage(4);
  StartCollection();
  Show("RewardPanel");
  Show("CardPackButtonPannel");
  EXPECT_TRUE(Gacha()._isCardPackButton);
  EXPECT_TRUE(Active("GachaCanvas"));
  EXPECT_FALSE(Active("RewardPanel"));
  EXPECT_FALSE(Active("canvas"));
  EXPECT_TRUE(player().gameObject().activeSelf()) << "the camera still hangs below the runner";
  const std::vector<int> granted = cards().cardDBs[0].currentCardAmount;
  OpenAndClaimAll();
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_FALSE(Active("GachaCanvas")) << "a fresh stage";
  EXPECT_EQ(Load(store(), kStageNum), 4);
  EXPECT_EQ(gm().StageNum, 4);
  (void)granted;
}

struct SecondPackTest : CardPackTest {
  std::shared_ptr<SimulatedAdNetwork> network;
  // The ad service is set globally, so it is reset here and the next test does not meet this
  // network.
  void TearDown() override {
    CardPackTest::TearDown();
    Ads::Reset();
  }
  void StartWithAds(bool fill) {
    // The network has to be the ad service before ADMob is created, and the half second at the end
    // gives it time to answer before a test asks for an ad.
    network = StartRewardedOnlyNetwork(fill);
    AtStage(3);
    StartCollection();
    GameObject::Create("ADMob").AddComponent<ADMob>();
    Run(0.5);
  }
  // Steps the network and the engine together at 60 frames a second. The network goes first, so
  // what it answers in a step can reach the frame of the same step.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      network->Advance(1.0 / 60);
      Frame(1.0 / 60);
    }
  }
};

TEST_F(SecondPackTest, ASecondPackFromTheRewardPanelEndsInContinueWhichAdvancesTheStage) {
  StartWithAds(true);
  Show("GachaCanvas");
  OpenAndClaimAll();
  ASSERT_TRUE(Active("RewardPanel"));
  const std::vector<CardDB> afterFirst = Saved();

  Random::Script({75, 2, 75, 2, 75, 2});
  Gacha().GetReward();
  // 1.5 seconds cover the one-second show and the reward that follows it.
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
  Gacha().GetReward();
  Run(2.5);
  EXPECT_TRUE(Active("RewardPanel"));
  EXPECT_FALSE(Gacha().cardPack);
  EXPECT_EQ(Saved(), afterFirst);
}

// ---- the progress panel --------------------------------------------------------------------------

TEST_F(CardPackTest, EveryThirdFillOpensAPackAndStartsOverFromZero) {
  StartCollection();
  EXPECT_FALSE(Has(store(), kPercentage));
  Image& cover = *Obj("ProgressImage").GetComponent<Image>();
  // A fill adds 0.333. The third would reach 0.999, which counts as full: it opens the pack and
  // the saved value returns to 0.
  const float expected[] = {0.333f, 0.666f};
  for (float value : expected) {
    SCOPED_TRACE(value);
    Show("CardPackPanel");
    EXPECT_FALSE(Obj("NextBtn").activeSelf());
    RunFor(1.0);
    EXPECT_FALSE(Obj("NextBtn").activeSelf()) << "the bar is still filling";
    RunFor(0.6);
    EXPECT_TRUE(Obj("NextBtn").activeSelf());
    EXPECT_NEAR(Load(store(), kPercentage), value, 1e-5);
    EXPECT_NEAR(cover.fillAmount, 1 - value, 0.01) << "the cover shrinks as the bar fills";
    // The label is rounded and not cut off: 0.333 reads 33% and 0.666 reads 67%.
    EXPECT_EQ(TextOf("percentagetxt"), std::to_string(static_cast<int>(std::lround(value * 100))) + "%");
    EXPECT_FALSE(Active("GachaCanvas"));
    // Hidden so that the next Show is a new activation, which starts the next fill.
    Show("CardPackPanel", false);
  }
  Show("CardPackPanel");
  // Stops at 1.4 seconds, shortly before the fill ends, so the count covers just the 0.2 seconds
  // in which the reset and the copies are saved.
  RunFor(1.4);
  const std::uint64_t before = store().Transactions();
  RunFor(0.2);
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
  RunFor(1.6);
  // The saved 0.5 plus one step of 0.333. The sum is short of full, so it is stored and not reset
  // to 0.
  EXPECT_NEAR(Load(store(), kPercentage), 0.833f, 1e-5);
}

}  // namespace
}  // namespace cr::test
