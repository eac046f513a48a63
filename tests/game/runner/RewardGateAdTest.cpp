#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "PropsFixture.h"
#include "engine/scene/Application.h"
#include "game/GameSettings.h"
#include "game/ads/ADMob.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/settings/Settings.h"

namespace cr::test {
namespace {

// The reward gate from stage 1 on, with the real ad manager on a simulated network that answers on
// the main thread. Tick() is one pass of a front-end loop: the network's clock, then a frame (which
// the engine skips while the full-screen ad has the application paused).
struct RewardGateAdTest : PropsTest {
  std::shared_ptr<SimulatedAdNetwork> net;

  void SetUp() override {
    PropsTest::SetUp();
    MainThreadDispatcher::ResetForTests();
    // The front-end drains the dispatcher at the start of every frame; so does this fixture.
    Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
    Settings::Set(GameSettingsDefaults());
    ADMob::OnRewardAdComplete.Clear();
    net = std::make_shared<SimulatedAdNetwork>();
    net->SetInitialize(0, AnswerThread::Main);
    Ads::SetService(net);
    stage = 3;
  }
  void TearDown() override {
    PropsTest::TearDown();
    Ads::Reset();
    MainThreadDispatcher::ResetForTests();
    Settings::Reset();
  }

  void UseRewarded(ShowOutcome outcome) {
    SimulatedFormat f;
    f.latency = 0.1;
    f.thread = AnswerThread::Main;
    f.shows = {outcome};
    net->SetFormat(AdFormat::Rewarded, f);
  }
  // The ad manager of the loading scene, kept across loads, then the stage with a loaded ad.
  void LoadWithAds() {
    GameObject::Create("ADMob").AddComponent<ADMob>();
    Load();
    for (int i = 0; i < 300 && !ADMob::Instance()->IsRewardedAdLoaded(); ++i) Tick();
    ASSERT_TRUE(ADMob::Instance()->IsRewardedAdLoaded());
  }
  void Tick() {
    net->Advance(0.01);
    Frame();
  }
  void Ticks(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.01); ++i) Tick();
  }
};

struct WatchCase {
  const char* name;
  ShowOutcome outcome;
  int level;
};
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

class RewardGateWatchTest : public RewardGateAdTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(RewardGateWatchTest, EpicCardOnlyAfterTheAdWasWatchedToTheEnd) {
  const WatchCase& c = GetParam();
  UseRewarded(c.outcome);
  LoadWithAds();
  RewardGate();
  FixedStep();
  // Nothing before the ad: it is on screen, says what it gives, and the game stands.
  EXPECT_TRUE(Application::isPaused());
  ASSERT_TRUE(net->showing().has_value());
  EXPECT_EQ(net->showing()->rewardText, "Watch to make your card EPIC");
  EXPECT_EQ(level(), 0);
  Ticks(8);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(level(), c.level);
  EXPECT_EQ(gm().isActualImage, c.level == 3);
  EXPECT_EQ(CardPicture().texture, LineTex(c.level));
  EXPECT_EQ(AudioSource::PlayCount("money"), c.level == 3 ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(AdOutcomes, RewardGateWatchTest,
                         ::testing::Values(WatchCase{"WatchedToTheEnd", ShowOutcome::Reward, 3},
                                           WatchCase{"ClosedEarly", ShowOutcome::CloseEarly, 0}),
                         [](const ::testing::TestParamInfo<WatchCase>& p) { return p.param.name; });

// The reward comes frames after the gate asked for it; a gate that is gone by then does nothing
// (and touches nothing that is gone).
TEST_F(RewardGateAdTest, RewardForAGateThatIsGoneChangesNothing) {
  UseRewarded(ShowOutcome::Reward);
  LoadWithAds();
  Gate& gate = RewardGate();
  FixedStep();
  ASSERT_TRUE(Application::isPaused());
  Engine::Get().DestroyImmediate(gate.gameObject());
  Ticks(8);
  EXPECT_EQ(level(), 0);
  EXPECT_FALSE(gm().isActualImage);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cr::test
