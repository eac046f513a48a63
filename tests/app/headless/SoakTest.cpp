// The soak: the autopilot plays many stages (and the trade after every new player's first stage)
// while ads answer at random (fill or not, rewarded or closed early or failing to open), the network
// drops, the game is paused and resumed, relaunched, and now and then a new player starts on an
// emptied store. Checked at every stage: no saved copy count is negative, the saved StageNum only
// advances by one or stays (a replay), and no scene leaves objects behind for the next load of the
// same scene. Memory is a figure, not a check: the run prints it, and BM_HeadlessStagesMemory
// (bench/) measures the growth over a long run.
//
// CR_SOAK_STAGES sets the number of stages (default 100, as CI runs it under the sanitizers); the
// run prints its figures: stages a second and memory.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "app/options/AdsSetting.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "services/Services.h"
#include "services/save/SaveKey.h"
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

// Kilobytes from /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

std::string Pick(std::mt19937& rng, std::initializer_list<const char*> choices) {
  std::uniform_int_distribution<std::size_t> d(0, choices.size() - 1);
  return *(choices.begin() + d(rng));
}

// A sequence of random answers for the next loads and shows of one format.
AdsSetting RandomAds(std::mt19937& rng, const std::string& format) {
  std::string outcomes;
  for (int i = 0; i < 12; ++i) {
    outcomes += (outcomes.empty() ? "" : ",") + Pick(rng, {"fill", "fill", "fill", "nofill"});
    if (format == "rewarded") outcomes += "," + Pick(rng, {"reward", "reward", "close-early", "fail-open"});
  }
  outcomes += "," + Pick(rng, {"thread=main", "thread=worker"});
  std::string error;
  auto s = AdsSetting::Parse(format, outcomes, error);
  EXPECT_TRUE(s) << error;
  return s ? *s : AdsSetting{};
}

TEST(SoakTest, ManyStagesWithRandomAdsDropsPausesAndRelaunches) {
  const char* env = std::getenv("CR_SOAK_STAGES");
  const int stages = env && std::atoi(env) > 0 ? std::atoi(env) : 100;
  Debug::SetEcho(false);
  Screen::Reset();
  Launcher launcher(HeadlessOptions(11));
  std::string error;
  ASSERT_TRUE(launcher.OpenStore(error)) << error;
  launcher.SetAutopilot(true);
  // Only the game's own trade: the trade table lists the cards the player owns, so its object
  // count at load grows with the collection and would read as a leak.
  BotSetting bot;
  bot.tradeEvery = 0;
  launcher.SetBot(bot);
  std::mt19937 rng(2024);
  auto randomAds = [&] {
    for (const char* format : {"rewarded", "interstitial", "appopen"}) {
      std::string why;
      ASSERT_TRUE(launcher.AddAds(RandomAds(rng, format), why)) << why;
    }
  };
  randomAds();
  launcher.Launch();
  HeadlessLoop loop(launcher);

  // Objects right after each load of a scene: the first load of each scene sets the count.
  std::map<std::string, std::size_t> objectsAtLoad;
  std::string leak;
  Subscription loads;
  auto watchLoads = [&] {
    loads = SceneManager::sceneLoaded().Subscribe([&](Scene& s, LoadSceneMode) {
      const std::size_t n = Engine::Get().AllObjects(true).size();
      auto [it, first] = objectsAtLoad.emplace(s.name, n);
      if (!first && it->second != n && leak.empty())
        leak = fmt::format("{} loaded with {} objects, {} the first time", s.name, n, it->second);
    });
  };
  watchLoads();

  const auto wallStart = std::chrono::steady_clock::now();
  long rssAfterWarmUp = 0;
  int savedStage = 0;
  const long long kStuck = 5 * 60 * 60;
  for (int stage = 1; stage <= stages; ++stage) {
    // Something a player's phone does during the stage, at a random moment of it.
    const int event = std::uniform_int_distribution<int>(0, 9)(rng);
    const long long at = std::uniform_int_distribution<long long>(60, 1200)(rng);
    const int target = launcher.autopilotStagesDone() + 1;
    const long long start = loop.ticks();
    bool done = false;
    while (!(done = launcher.autopilotStagesDone() >= target) && loop.ticks() - start < kStuck) {
      if (loop.ticks() - start == at) {
        if (event == 0) {
          launcher.SetNetwork(false);
        } else if (event == 1) {
          Application::Pause();
        }
      }
      if (loop.ticks() - start == at + 180) {
        if (event == 0) launcher.SetNetwork(true);
        if (event == 1 && Application::isPaused()) Application::Resume();
      }
      loop.Tick();
    }
    ASSERT_TRUE(done) << "stage " << stage << ": the autopilot got stuck";
    if (Application::isPaused() && event == 1) Application::Resume();
    launcher.SetNetwork(true);

    SaveStore& store = Services::save();
    const int now = Load(store, kStageNum);
    EXPECT_TRUE(now == savedStage || now == savedStage + 1)
        << "stage " << stage << ": saved StageNum went from " << savedStage << " to " << now;
    savedStage = now;
    for (const char* key : {"CardDB", "OpponentCardDB"}) {
      const nlohmann::json records = store.LoadJson(key, nlohmann::json::array());
      for (const auto& r : records)
        for (const auto& n : r.value("currentCardAmount", nlohmann::json::array()))
          EXPECT_GE(n.get<long long>(), 0) << "stage " << stage << ": " << key << " " << r.dump();
    }
    ASSERT_EQ(leak, "") << "stage " << stage;
    if (stage == std::min(stages, 20)) rssAfterWarmUp = StatusKb("VmRSS");

    // Now and then the player closes and reopens the game; more rarely a new player starts.
    if (stage % 25 == 0) {
      loads.Reset();
      if (stage % 50 == 0) {
        ASSERT_TRUE(store.DeleteAll());
        savedStage = 0;
        randomAds();
      }
      launcher.Launch();
      objectsAtLoad.clear();  // a new process: its own first loads
      watchLoads();
    }
  }
  loads.Reset();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const long rss = StatusKb("VmRSS"), peak = StatusKb("VmHWM");
  std::cout << fmt::format(
      "soak: {} stages in {:.1f}s ({:.1f} stages a second, {:.0f}s of game time), memory {} KB "
      "after stage 20, {} KB at the end, {} KB at the peak\n",
      stages, wall, stages / wall, loop.seconds(), rssAfterWarmUp, rss, peak);
  launcher.Shutdown();
}

}  // namespace
}  // namespace cr::test
