// The network watcher on a small "GameScene" (a runner and the alert) and in other scenes.
#include "game/platform/InternetConnectionChecker.h"

#include "PlatformFixture.h"
#include "engine/scene/GameObject.h"
#include "game/runner/Player.h"
#include "game/runner/RunnerHolds.h"

namespace cr::test {
namespace {

struct InternetConnectionCheckerTest : PlatformFixture {
  void SetUp() override {
    PlatformFixture::SetUp();
    Online(true);
  }
  static void Online(bool on) {
    Application::SetInternetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                            : NetworkReachability::NotReachable);
  }
  static void Build(bool withRunner) {
    if (withRunner) GameObject::Create("Player").AddComponent<Player>();
    GameObject& alert = GameObject::Create("connectionAlert");
    alert.SetActive(false);
    GameObject::Create("InternetConnectionChecker").AddComponent<InternetConnectionChecker>().connectionAlert = alert;
  }
  void Launch(const std::string& scene, bool withRunner = true) {
    LoadScene(scene, [withRunner] { Build(withRunner); });
    Tick();
  }
  static Player& Runner() { return *Player::Instance(); }
  // Held: the runner stands and takes no steering, whatever its start flag says.
  static bool Held() { return Runner().IsStuck && Runner().InputStop; }
  static bool AlertShown() { return Engine::Get().FindIncludingInactive("connectionAlert")->activeSelf(); }
};

TEST_F(InternetConnectionCheckerTest, LosingTheNetworkHoldsTheRunnerRegainingItLetsGoAtOnce) {
  Launch("GameScene");
  Runner().StartTouch();
  Tick();
  Online(false);
  Tick();
  EXPECT_TRUE(Held());
  EXPECT_TRUE(AlertShown());
  Tick();
  EXPECT_TRUE(Held()) << "held while the network is gone";
  EXPECT_EQ(RunnerHolds::Count(), 1) << "one hold, however many frames offline";
  Online(true);
  Tick();
  EXPECT_FALSE(Runner().IsStuck);
  EXPECT_FALSE(Runner().InputStop);
  EXPECT_TRUE(Runner().IsStart);
  EXPECT_FALSE(AlertShown());
}

// Offline from the first frame: the start touch does not start the run; the network's return does.
TEST_F(InternetConnectionCheckerTest, OfflineTheStartTouchDoesNotStartTheRunner) {
  Launch("GameScene");
  Online(false);
  Tick();
  EXPECT_TRUE(AlertShown());
  EXPECT_TRUE(Held()) << "held before any touch";
  Runner().StartTouch();
  Tick();
  EXPECT_TRUE(Held());
  Online(true);
  Tick();
  EXPECT_FALSE(Held());
  EXPECT_TRUE(Runner().IsStart);
}

TEST_F(InternetConnectionCheckerTest, InOtherScenesOnlyTheAlertShowsAndHides) {
  for (const char* scene : {"TradeScene", "LoadingScene"}) {
    SCOPED_TRACE(scene);
    Online(true);
    Launch(scene);
    Online(false);
    Tick();
    EXPECT_TRUE(AlertShown());
    EXPECT_FALSE(Held()) << "no runner is held outside the game scene";
    Online(true);
    Tick();
    EXPECT_FALSE(AlertShown());
  }
  Launch("TradeScene", /*withRunner=*/false);
  Online(false);
  Tick();
  EXPECT_TRUE(AlertShown());
}

// The watcher gives back only its own hold: a runner the game stopped (the finish clears IsStart),
// or a screen holds, stays as the game left it when the network comes and goes.
TEST_F(InternetConnectionCheckerTest, TheWatcherGivesBackOnlyItsOwnHold) {
  Launch("GameScene");
  Runner().StartTouch();
  Tick();
  Runner().Move_End();
  Online(false);
  Tick();
  Online(true);
  Tick();
  EXPECT_FALSE(Runner().IsStart) << "the game's stop is not undone";
  EXPECT_FALSE(Held());

  bool screen = false;
  RunnerHolds::Take(screen);
  Online(false);
  Tick();
  EXPECT_EQ(RunnerHolds::Count(), 2);
  Online(true);
  Tick();
  EXPECT_TRUE(Held()) << "the screen's hold is still there";
  RunnerHolds::Give(screen);
  EXPECT_FALSE(Held());
}

}  // namespace
}  // namespace cr::test
