// What the trading duel costs: one whole duel played by the autopilot, from the load of "TradeScene"
// to the load of "GameScene" it leads back to, with its wall time and the game time it covers (goal:
// the duel runs at least 2,000 times faster than real time), and one frame of a duel with a full
// table (goal: under 20 µs). The speed-up is given against wall time and against CPU time (the
// figure to read on a shared machine). Headless, on an in-memory save store, without the ad services (the scam
// button then gives nothing, as with no ad to show).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "app/autopilot/Autopilot.h"
#include "content/GameScene.h"
#include "content/TradeScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradePlayerScroll.h"
#include "services/Services.h"

namespace {

using namespace cr;

constexpr double kFrame = 1.0 / 60;

void Prepare() {
  Engine::Reset();
  Services::Reset();
  Debug::SetEcho(false);
  SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}, {"TradeScene", [] { BuildTradeScene(); }}});
  SaveStore& store = Services::save();
  Save(store, kStageNum, 1);
  // The hand of a player after a few stages: every player line's first levels.
  SceneManager::LoadScene("TradeScene");
  CardManager& cm = *TradeManager::Instance()->cardManager;
  for (CardDB& line : cm.cardDBs) line.currentCardAmount = {2, 1, 1, 0};
  CardRecords::SaveCardDBs(store, cm.cardDBs);
}

void BM_TradeWholeDuelByAutopilot(benchmark::State& state) {
  Prepare();
  Autopilot bot;
  double game = 0, wall = 0, cpu = 0, frames = 0, duels = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    Random::InitState(seed++);
    bot.SetOn(true);
    const double start = Time::realtimeSinceStartup;
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    SceneManager::LoadScene("TradeScene");
    // Until the duel hands back to the run (or a generous limit, should the bot get stuck).
    int n = 0;
    while (SceneManager::GetActiveScene().name == "TradeScene" && n < 60 * 600) {
      bot.Tick();
      Engine::Get().Frame(kFrame);
      ++n;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    game += Time::realtimeSinceStartup - start;
    frames += n;
    duels += 1;
    state.PauseTiming();
    bot.SetOn(false);
    Prepare();  // the same hand for the next duel
    state.ResumeTiming();
  }
  state.counters["game_s"] = game / duels;
  state.counters["frames"] = frames / duels;
  state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
  // The same against the CPU time the duel took, which a busy machine does not stretch.
  state.counters["x_real_time_cpu"] = cpu > 0 ? game / cpu : 0;
  bot.SetOn(false);
  Engine::Reset();
}
BENCHMARK(BM_TradeWholeDuelByAutopilot)->Unit(benchmark::kMillisecond);

// Fifteen cards and the opponent's scam card at rest on the table, nothing else going on.
void BM_TradeFrameFullTable(benchmark::State& state) {
  Prepare();
  TradeManager& tm = *TradeManager::Instance();
  for (int i = 0; i < 60 * 4; ++i) Engine::Get().Frame(kFrame);  // the opening card
  tm.isPlayingAnim = true;                                       // no more turns
  GameObject* list = Engine::Get().FindIncludingInactive("OneStarScroll");
  const TradePlayerScroll& scroll = *list->GetComponent<TradePlayerScroll>();
  for (int i = 0; i < 14; ++i) {
    GameObject& card = Instantiate(*scroll.Card);
    SetCardPicture(card, tm.cardManager->girlTextures[static_cast<std::size_t>(i % 6)].levelCardTexs[0]);
    ThrowCard(card, *scroll.ThrowPoint, *scroll.GroundPoint, 4);
    card.transform().SetParent(&tm.Table->transform());
  }
  GameObject& fake = Instantiate(*tm.enemy->ScamCard);
  ThrowCard(fake, *tm.enemy->ThrowPoint, *tm.enemy->GroundPoint, 5);
  fake.transform().SetParent(&tm.Table->transform());
  for (int i = 0; i < 60 * 3; ++i) Engine::Get().Frame(kFrame);
  for (auto _ : state) Engine::Get().Frame(kFrame);
  state.counters["cards"] = static_cast<double>(tm.Table->transform().childCount() - 2);
  state.counters["objects"] = static_cast<double>(Engine::Get().AllObjects(true).size());
  Engine::Reset();
}
BENCHMARK(BM_TradeFrameFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace
