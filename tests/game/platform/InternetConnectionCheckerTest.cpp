// The network watcher on a small "GameScene" (a runner and the alert) and in other scenes.
#include "game/platform/InternetConnectionChecker.h"

#include "PlatformFixture.h"
#include "engine/scene/GameObject.h"
#include "game/runner/Player.h"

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
  static bool AlertShown() { return Engine::Get().FindIncludingInactive("connectionAlert")->activeSelf(); }
};

TEST_F(InternetConnectionCheckerTest, LosingTheNetworkMidRunHoldsTheRunnerAndRegainingItLetsGoInTheSameFrame) {
  Launch("GameScene");
  Runner().StartTouch();
  Tick();
  Online(false);
  Tick();
  EXPECT_FALSE(Runner().IsStart);
  EXPECT_TRUE(AlertShown());
  Tick();
  EXPECT_FALSE(Runner().IsStart) << "held while the network is gone";
  Online(true);
  Tick();
  EXPECT_TRUE(Runner().IsStart);
  EXPECT_FALSE(AlertShown());
}

TEST_F(InternetConnectionCheckerTest, BeforeTheStartTouchOnlyTheAlertShows) {
  Launch("GameScene");
  Online(false);
  Tick();
  EXPECT_TRUE(AlertShown());
  EXPECT_TRUE(Runner().IsStart) << "the runner is left as it is";
  // The start touch made while offline: from then on the runner is held.
  Runner().StartTouch();
  Tick();
  EXPECT_FALSE(Runner().IsStart);
  Online(true);
  Tick();
  EXPECT_TRUE(Runner().IsStart);
}

TEST_F(InternetConnectionCheckerTest, InOtherScenesOnlyTheAlertShowsAndHides) {
  for (const char* scene : {"TradeScene", "LoadingScene"}) {
    SCOPED_TRACE(scene);
    Online(true);
    Launch(scene);
    Runner().StartTouch();
    Runner().IsStart = false;
    Online(false);
    Tick();
    EXPECT_TRUE(AlertShown());
    Online(true);
    Tick();
    EXPECT_FALSE(AlertShown());
    EXPECT_FALSE(Runner().IsStart) << "no runner is held or let go outside the game scene";
  }
  Launch("TradeScene", /*withRunner=*/false);
  Online(false);
  Tick();
  EXPECT_TRUE(AlertShown());
}

// The finish (or a screen) stops the runner while the network is there: the watcher does not start
// it again, and a network lost and regained afterwards does not either.
TEST_F(InternetConnectionCheckerTest, ARunnerStoppedByTheGameStaysStopped) {
  Launch("GameScene");
  Runner().StartTouch();
  Tick();
  Runner().Move_End();
  Tick();
  Tick();
  EXPECT_FALSE(Runner().IsStart);
  Online(false);
  Tick();
  Online(true);
  Tick();
  EXPECT_FALSE(Runner().IsStart);
  // Held by the watcher, stopped for good by the game meanwhile: the network's return lets it go
  // only if it was the watcher's hold that stopped it.
  Runner().Move_Start();
  Online(false);
  Tick();
  EXPECT_FALSE(Runner().IsStart);
  Online(true);
  Tick();
  EXPECT_TRUE(Runner().IsStart);
}

}  // namespace
}  // namespace cr::test
