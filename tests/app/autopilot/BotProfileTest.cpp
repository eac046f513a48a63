// The autopilot's players on the real game: what defines each profile, the trades it asks for, and
// the balance report it feeds (its events and its files).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Launcher.h"
#include "app/headless/BalanceReport.h"
#include "app/headless/HeadlessLoop.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Spline.h"
#include "game/RunEvents.h"
#include "game/runner/Player.h"
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A headless run of `stages` stages with its balance report in a fresh folder; the folder.
std::filesystem::path ReportedRun(BotSetting bot, int stages, std::uint64_t seed, const std::string& name) {
  Debug::SetEcho(false);
  Screen::Reset();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("bot-profile-" + name);
  std::filesystem::remove_all(dir);
  LaunchOptions o = HeadlessOptions(seed);
  o.stages = stages;
  o.bot = bot;
  o.reportDir = dir.string();
  std::ostringstream out;
  EXPECT_EQ(HeadlessLoop::RunGame(o, out), 0) << out.str();
  return dir;
}

std::vector<int> Column(const std::string& csv, const std::string& column) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  for (std::istringstream h(line); std::getline(h, line, ',');) names.push_back(line);
  const auto at = std::find(names.begin(), names.end(), column) - names.begin();
  std::vector<int> values;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string cell;
    for (long i = 0; i <= at; ++i) std::getline(row, cell, ',');
    values.push_back(std::stoi(cell));
  }
  return values;
}

TEST(BotProfileTest, IdleNeverDragsYetFinishesItsStages) {
  Debug::SetEcho(false);
  Screen::Reset();
  LaunchOptions o = HeadlessOptions(3);
  o.bot.profile = BotProfile::Idle;
  Launcher launcher(o);
  std::string error;
  ASSERT_TRUE(launcher.OpenStore(error)) << error;
  launcher.SetAutopilot(true);
  launcher.Launch();
  HeadlessLoop loop(launcher);
  float widest = 0;
  while (launcher.autopilotStagesDone() < 2 && loop.ticks() < 60 * 60 * 6) {
    loop.Tick();
    if (GameObject* runner = Engine::Get().Find("Player"))
      if (Player* p = runner->GetComponent<Player>(); p && p->follower)
        widest = std::max(widest, std::abs(p->follower->motion.offset.x));
  }
  EXPECT_EQ(launcher.autopilotStagesDone(), 2) << "the idle bot got stuck";
  EXPECT_EQ(widest, 0.0f) << "the runner was steered sideways";
  launcher.Shutdown();
}

TEST(BotProfileTest, CasualRepeatsForASeedAndPlaysOtherwiseThanBest) {
  BotSetting casual;
  casual.profile = BotProfile::Casual;
  const std::string a = ReadFile(ReportedRun(casual, 3, 8, "casual-a") / "stages.csv");
  const std::string b = ReadFile(ReportedRun(casual, 3, 8, "casual-b") / "stages.csv");
  const std::string best = ReadFile(ReportedRun(BotSetting{}, 3, 8, "best") / "stages.csv");
  auto runOnly = [](const std::string& csv) {  // the run's events, without the clock columns
    std::string out;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) out += line.substr(0, line.find(",pack_bar")) + "\n";
    return out;
  };
  EXPECT_EQ(a, b) << "two casual runs of one seed differ";
  EXPECT_NE(runOnly(a), runOnly(best)) << "casual played the stages exactly as best did";
}

TEST(BotProfileTest, TradesAtTheStartOfEveryKthStage) {
  // Stage 2's button is hidden by the game (the trade after stage 1 was its first), so with K = 2
  // the bot's own trade is the one at stage 4; K = 0 leaves only the game's.
  for (const auto& [k, expected] : std::vector<std::pair<int, std::vector<int>>>{{0, {2}}, {2, {2, 4}}, {4, {2, 4}}}) {
    BotSetting bot;
    bot.tradeEvery = k;
    const std::string trades = ReadFile(ReportedRun(bot, 5, 4, "trade-" + std::to_string(k)) / "trades.csv");
    EXPECT_EQ(Column(trades, "stage"), expected) << "--trade-every " << k << "\n" << trades;
  }
}

TEST(BotProfileTest, TakesNoneSomeOrAllOfTheOptionalRewardedAds) {
  // Eight stages by the best bot. A reward gate in its road asks for its ad whatever the bot takes
  // (from stage 2 on); every other rewarded ad is one it chose: the second pack, the card-pack
  // button, the scam card, an album unlock.
  std::map<AdsTaken, int> chosen;
  for (AdsTaken ads : {AdsTaken::None, AdsTaken::Some, AdsTaken::All}) {
    BotSetting bot;
    bot.adsTaken = ads;
    const std::string stages =
        ReadFile(ReportedRun(bot, 8, 2, std::string("ads-") + BotSetting::Name(ads)) / "stages.csv");
    const std::vector<int> shown = Column(stages, "ads_rewarded"), gates = Column(stages, "reward_gate"),
                           stage = Column(stages, "stage");
    for (std::size_t i = 0; i < shown.size(); ++i) chosen[ads] += shown[i] - (stage[i] >= 2 ? gates[i] : 0);
  }
  EXPECT_EQ(chosen[AdsTaken::None], 0);
  EXPECT_GT(chosen[AdsTaken::Some], 0);
  EXPECT_GT(chosen[AdsTaken::All], chosen[AdsTaken::Some]);
}

TEST(BotProfileTest, TheReportsFilesHaveTheirColumnsAndARowEachForATwoStageRun) {
  const std::filesystem::path dir = ReportedRun(BotSetting{}, 2, 5, "columns");
  const struct {
    const char* file;
    const char* header;
    std::size_t rows;
  } files[] = {
      {"stages.csv",
       "stage,map,map_name,card_line,level_start,level_end,finished,balance_end,gems,traps_hit,traps_disarmed,"
       "gates_plus,gates_minus,gates_plus_sum,gates_minus_sum,reward_gate,copies_l0,copies_l1,copies_l2,copies_l3,"
       "pack_bar,pack_cards,pack_l0,pack_l1,pack_l2,pack_l3,ads_appopen,ads_banner,ads_interstitial,ads_rewarded,"
       "ads_rewardedinterstitial,start_s,play_s,ads_s,trade_s",
       2},
      {"trades.csv",
       "stage,outcome,player_turns,rival_turns,player_cards,player_value,rival_cards,rival_value,player_scam,"
       "rival_scam,net_value,trade_s",
       1},
      {"album.csv", "stage,play_min,album_owned,album_cards,lines_complete,lines,gallery_owned,gallery_cards", 2},
  };
  for (const auto& f : files) {
    const std::string text = ReadFile(dir / f.file);
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, f.header) << f.file;
    std::size_t rows = 0, cells = static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
    for (std::string line; std::getline(in, line); ++rows)
      EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1, cells)
          << f.file << ": " << line;
    EXPECT_EQ(rows, f.rows) << f.file << "\n" << text;
  }
  EXPECT_EQ(Column(ReadFile(dir / "stages.csv"), "stage"), (std::vector<int>{1, 2}));
  EXPECT_EQ(Column(ReadFile(dir / "stages.csv"), "finished"), (std::vector<int>{1, 1}));
  const std::string summary = ReadFile(dir / "summary.json");
  for (const char* key : {"\"seed\": 5", "\"bot\": \"best\"", "\"trade_every\": 3", "\"ads_taken\": \"some\"",
                          "\"stages\": 2", "\"play_s\"", "\"ads_s\"", "\"album_complete\""})
    EXPECT_NE(summary.find(key), std::string::npos) << key << "\n" << summary;
}

// Writes down every event of the run, in order.
class Recorder : public RunObserver {
 public:
  Recorder() { RunEvents::SetObserver(this); }
  ~Recorder() override { RunEvents::SetObserver(nullptr); }
  std::map<std::string, int> counts;
  std::vector<std::string> levels;
  std::vector<int> copies;
  int finishedLevel = -1, finishedBalance = 0, gems = 0, gates = 0;
  void GemTaken(int value) override { counts["gem"] += 1, gems += value; }
  void TrapHit(int value) override { counts["trap"] += 1, gems -= value; }
  void TrapDisarmed() override { counts["disarmed"] += 1; }
  void GatePassed(int value) override { counts["gate"] += 1, gates += value; }
  void LevelChanged(int from, int to) override { levels.push_back(std::to_string(from) + ">" + std::to_string(to)); }
  void StageFinished(int level, int balance) override {
    counts["finish"] += 1, finishedLevel = level, finishedBalance = balance;
  }
  void CopyPaid(int line, int level) override { copies.push_back(line * 10 + level); }
  void PackProgress(float) override { counts["pack bar"] += 1; }
  void AdShown(AdFormat f) override { counts[f == AdFormat::AppOpen ? "app-open shown" : "other ad shown"] += 1; }
  void TradeTurn(RunSide, RunAnswer) override { counts["trade turn"] += 1; }
  void TradeEnded(RunTradeEnd, const std::vector<RunCard>&, const std::vector<RunCard>&) override {
    counts["trade end"] += 1;
  }
};

TEST(BotProfileTest, TheGameTellsTheStagesEventsAsTheyHappen) {
  // The first stage run straight down the middle (the idle bot never steers, so the map alone decides
  // what the runner meets): the middle of Map0 is its traps and the pairs of gates that both take, so Aria's card stays
  // at level 0 and is paid one copy of it; the balance the finish reports is every gate and trap summed.
  Debug::SetEcho(false);
  Screen::Reset();
  Recorder r;
  LaunchOptions o = HeadlessOptions(5);
  o.bot.profile = BotProfile::Idle;
  o.bot.tradeEvery = 0;
  Launcher launcher(o);
  std::string error;
  ASSERT_TRUE(launcher.OpenStore(error)) << error;
  launcher.SetAutopilot(true);
  launcher.Launch();
  HeadlessLoop loop(launcher);
  while (launcher.autopilotStagesDone() < 1 && loop.ticks() < 60 * 60 * 3) loop.Tick();
  ASSERT_EQ(launcher.autopilotStagesDone(), 1);
  // Map0's middle lane: 16 traps, 5 pairs of minus gates (-190), no gem and no trap button.
  const std::map<std::string, int> expected = {{"finish", 1}, {"gem", 0},      {"gate", 10},
                                               {"trap", 16},  {"disarmed", 0}, {"pack bar", 1}};
  for (const auto& [event, times] : expected) EXPECT_EQ(r.counts[event], times) << event;
  EXPECT_EQ(r.counts["trade end"], 0);
  EXPECT_EQ(r.gates, -190);
  EXPECT_TRUE(r.levels.empty());  // level 0 has no level below it
  EXPECT_EQ(r.finishedLevel, 0);
  EXPECT_EQ(r.finishedBalance, r.gates - 10 * 16);
  EXPECT_EQ(r.copies, (std::vector<int>{0}));  // line 0, level 0
  // The trade that stage 1 leads to: the player's and the rival's answers, then one end.
  while (r.counts["trade end"] == 0 && loop.ticks() < 60 * 60 * 6) loop.Tick();
  EXPECT_EQ(r.counts["trade end"], 1);
  EXPECT_GE(r.counts["trade turn"], 2);
  launcher.Shutdown();
}

}  // namespace
}  // namespace cr::test
