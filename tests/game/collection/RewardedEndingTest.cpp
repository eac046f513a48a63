// The result screen's rewarded actions against the simulated ad network: they pay only once the ad
// was watched to the end, through ADMob's hand-off.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/scene/Application.h"
#include "game/SaveKeys.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardRecords.h"
#include "game/collection/ResultScreenFixture.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"

namespace cr::test {
namespace {

constexpr double kTick = 1.0 / 60.0;

struct RewardedEndingTest : ResultScreenFixture {
  std::shared_ptr<SimulatedAdNetwork> network;

  void TearDown() override {
    ResultScreenFixture::TearDown();
    Ads::Reset();
  }

  // The stage at `stage` with the ad manager up and a rewarded ad loaded that ends with `outcome`.
  void StartWithAds(int stage, ShowOutcome outcome, bool fill = true) {
    // The front-end drains the main-thread dispatcher at the start of every frame; ADMob's answers
    // come through it.
    Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
    network = std::make_shared<SimulatedAdNetwork>();
    network->SetInitialize(0, AnswerThread::Main);
    network->SetShowSeconds(1.0);
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedInterstitial})
      network->SetFormat(f, SimulatedFormat{{false}, {ShowOutcome::Reward}, 0.05, AnswerThread::Main});
    network->SetFormat(AdFormat::Rewarded, SimulatedFormat{{fill}, {outcome}, 0.05, AnswerThread::Main});
    Ads::SetService(network);

    if (stage != 0) {
      Save(store(), kStageNum, stage);
      CardRecords::SaveCardDBs(store(), catalogue);
      CardRecords::SaveOpponentCardDBs(store(), specialCatalogue);
    }
    Start();
    GameObject::Create("ADMob").AddComponent<ADMob>();
    Run(0.5);  // the manager starts and the rewarded ad loads
  }

  // Ticks as a front-end runs them: the network's clock goes on while an ad pauses the game.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += kTick) {
      network->Advance(kTick);
      Frame(kTick);
    }
  }
  CardDB SavedLine(int line) { return CardRecords::LoadCardDBs(store(), catalogue)[static_cast<std::size_t>(line)]; }
};

TEST_F(RewardedEndingTest, RestartPaysOnlyAfterTheAdWasWatchedToTheEnd) {
  StartWithAds(4, ShowOutcome::Reward);
  cards().cardDBs[1].currentCardLevel = 2;
  Show("EngindUI");
  InFrame([] { Screen("EngindUI").restart(); });
  EXPECT_FALSE(Obj("canvas").activeSelf());
  EXPECT_TRUE(Application::isPaused()) << "the ad is up";
  EXPECT_EQ(cards().cardDBs[1].currentCardLevel, 2) << "nothing before the reward";

  Run(1.5);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_EQ(SavedLine(1).currentCardLevel, 0);
  EXPECT_EQ(SavedLine(1).currentCardAmount, (std::vector<int>{2, 1, 1, 0}));
  EXPECT_EQ(Load(store(), kStageNum), 4);
  EXPECT_FALSE(Active("EngindUI")) << "a fresh stage";
}

TEST_F(RewardedEndingTest, EpicCardPaysOnlyAfterTheAdWasWatchedToTheEnd) {
  StartWithAds(0, ShowOutcome::Reward);
  Show("EndingUITwo");
  InFrame([] { Screen("EndingUITwo").RequestEpicCard(); });
  EXPECT_TRUE(Application::isPaused());
  EXPECT_EQ(Load(store(), kStageNum), 0);
  Run(1.5);
  EXPECT_EQ(SceneName(), "TradeScene");
  EXPECT_EQ(Load(store(), kStageNum), 1);
  EXPECT_EQ(SavedLine(0).currentCardAmount, (std::vector<int>{2, 1, 1, 0}));
}

// An ad closed early or not there at all pays nothing: the screen stays as it was, the canvas hidden.
struct UnpaidCase {
  const char* name;
  ShowOutcome outcome;
  bool fill;
  bool epic;
};
void PrintTo(const UnpaidCase& c, std::ostream* os) { *os << c.name; }

class RewardedEndingUnpaidTest : public RewardedEndingTest, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(RewardedEndingUnpaidTest, AnAdClosedEarlyOrMissingPaysNothing) {
  const UnpaidCase& c = GetParam();
  StartWithAds(2, c.outcome, c.fill);
  cards().cardDBs[2].currentCardLevel = 1;
  Show("EndingUITwo");
  const CardDB before = SavedLine(2);
  InFrame([&] {
    if (c.epic)
      Screen("EndingUITwo").RequestEpicCard();
    else
      Screen("EndingUITwo").restart();
  });
  Run(3.0);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_TRUE(Active("EndingUITwo")) << "still the same screen";
  EXPECT_FALSE(Obj("canvas").activeSelf());
  EXPECT_EQ(cards().cardDBs[2].currentCardLevel, 1);
  EXPECT_EQ(SavedLine(2), before);
  EXPECT_EQ(Load(store(), kStageNum), 2);
}
INSTANTIATE_TEST_SUITE_P(RestartOrEpicCard, RewardedEndingUnpaidTest,
                         ::testing::Values(UnpaidCase{"RestartClosedEarly", ShowOutcome::CloseEarly, true, false},
                                           UnpaidCase{"EpicCardClosedEarly", ShowOutcome::CloseEarly, true, true},
                                           UnpaidCase{"RestartNoAd", ShowOutcome::Reward, false, false},
                                           UnpaidCase{"EpicCardNoAd", ShowOutcome::Reward, false, true}),
                         [](const ::testing::TestParamInfo<UnpaidCase>& p) { return p.param.name; });

}  // namespace
}  // namespace cr::test
