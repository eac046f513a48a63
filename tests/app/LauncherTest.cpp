#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Launcher.h"
#include "engine/core/Debug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/save/SaveStore.h"
#include "services/settings/Settings.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

// The engine and the services know no game: the launcher names it and hands down its setting
// defaults. A player's progress stays where earlier builds kept it.
TEST(LauncherTest, TheGamesIdentityReachesTheEngineAndTheDefaultStore) {
  namespace fs = std::filesystem;
  ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
  const fs::path dir = fs::temp_directory_path() / ("cr-launcher-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ::setenv("HOME", dir.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  {
    Launcher launcher(LaunchOptions{});
    EXPECT_EQ(Application::identifier(), "com.cardrunner.game");
    EXPECT_EQ(Settings::Defaults().ads.rewardedInterstitialKeyword, "cardrunner-game")
        << "the game's setting defaults reach the services";
    std::string error;
    ASSERT_TRUE(launcher.OpenStore(error)) << error;
    EXPECT_EQ(Services::save().Path(), (dir / ".local/share/cardrunner/save.db").string());
    EXPECT_TRUE(fs::exists(dir / ".local/share/cardrunner/save.db"));
  }
  Services::Reset();
  fs::remove_all(dir);
}

// Every launch plays against a fresh ad network of its own that has every ad setting made so far
// (options, before the launch, while running); the network's clock goes on while the application is
// paused, so a shown ad can end and resume it.
TEST(LauncherTest, EachLaunchHasItsAdNetworkWithEverySettingAndItsClockRunsWhilePaused) {
  Debug::SetEcho(false);
  std::string error;
  auto setting = [&error](const char* option) { return *AdsSetting::ParseOption(option, error); };
  LaunchOptions o;
  o.savePath = ":memory:";
  o.ads.push_back(setting("interstitial:nofill"));
  Launcher launcher(o);
  launcher.SetContent([] { SceneManager::SetBuildList({{"Boot", [] {}}}); });
  ASSERT_TRUE(launcher.OpenStore(error)) << error;
  ASSERT_TRUE(launcher.AddAds(setting("rewarded:nofill,latency=2s"), error)) << error;
  EXPECT_EQ(Ads::simulated(), nullptr) << "no network before the launch";

  auto expectAll = [](bool banner) {
    SimulatedAdNetwork* net = Ads::simulated();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->format(AdFormat::Interstitial).fills, std::vector<bool>{false});
    EXPECT_EQ(net->format(AdFormat::Rewarded).fills, std::vector<bool>{false});
    EXPECT_EQ(net->format(AdFormat::Rewarded).latency, 2);
    EXPECT_EQ(net->format(AdFormat::Banner).thread == AnswerThread::Main, banner);
  };
  launcher.Launch();
  expectAll(false);
  ASSERT_TRUE(launcher.AddAds(setting("banner:thread=main"), error)) << error;
  expectAll(true);

  Application::Pause();
  for (int i = 0; i < 60; ++i) launcher.Tick(1.0 / 60);
  EXPECT_NEAR(Ads::simulated()->now(), 1.0, 1e-9);
  Application::Resume();

  launcher.Launch();
  EXPECT_EQ(Ads::simulated()->now(), 0) << "a relaunch starts a new network";
  expectAll(true);
  launcher.Shutdown();
  EXPECT_EQ(Ads::simulated(), nullptr);
  Services::Reset();
}

// The log beside the store is the game's that holds the store: a second game, refused it, leaves a
// running game's logs as they are, and a script on a throw-away store keeps out of the player's
// data folder.
TEST(LauncherTest, OnlyTheGameHoldingTheStoreOpensTheLogBesideIt) {
  namespace fs = std::filesystem;
  Debug::SetEcho(false);
  ScopedEnv xdg("XDG_DATA_HOME");
  const fs::path dir = fs::temp_directory_path() / ("cr-launcher-log-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "game");
  const fs::path save = dir / "game" / "save.db";
  auto running = SaveStore::Open(save.string());
  ASSERT_TRUE(running);
  { std::ofstream(dir / "game" / "cardrunner.log") << "the running game's log\n"; }
  for (int second = 0; second < 4; ++second) {
    LaunchOptions o;
    o.savePath = save.string();
    o.logFile = true;
    Launcher launcher(o);
    std::string error;
    EXPECT_FALSE(launcher.OpenStore(error));
    EXPECT_NE(error.find("another game is using it"), std::string::npos) << error;
  }
  EXPECT_FALSE(fs::exists(dir / "game" / "cardrunner.log.1"));
  std::ifstream in(dir / "game" / "cardrunner.log");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "the running game's log");
  running.reset();

  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  {
    LaunchOptions o;
    o.script = (dir / "some.scn").string();
    o.logFile = true;
    Launcher launcher(o);
    std::string error;
    ASSERT_TRUE(launcher.OpenStore(error)) << error;
    EXPECT_EQ(Services::save().Path(), ":memory:");
  }
  EXPECT_FALSE(fs::exists(dir / "data")) << "nothing of a script's goes in the player's data folder";

  {
    LaunchOptions o;
    o.savePath = save.string();
    o.logFile = true;
    Launcher launcher(o);
    std::string error;
    ASSERT_TRUE(launcher.OpenStore(error)) << error;
    Debug::Log("the game's own line");
    Debug::CloseFile();
  }
  std::ifstream last(dir / "game" / "cardrunner.log.1");
  std::getline(last, line);
  EXPECT_EQ(line, "the running game's log") << "the game that holds the store moves the last run's log back";
  Services::Reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cr::test
