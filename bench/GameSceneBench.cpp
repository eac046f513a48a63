// What "GameScene" costs: one frame of a run on the largest map (goal: under 100 µs), and one whole
// load of the scene, its build, its Awake/OnEnable and the first frame that makes the map copy
// (goal: under 5 ms). Both on an in-memory save store holding a game already in progress.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "content/GameScene.h"
#include "content/MapBuilder.h"
#include "content/MapData.h"
#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/flow/GameManager.h"
#include "services/Services.h"

namespace {

using namespace cr;

// The map with the most objects to test against.
int LargestMap() {
  const auto& maps = MapData::All();
  std::size_t best = 0;
  int index = 0;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const MapData& m = maps[i];
    const std::size_t n = m.valueGates.size() + m.gems.size() + m.traps.size() + m.trapButtons.size() +
                          m.jumpPads.size() + m.rewardGates.size() + static_cast<std::size_t>(m.finishD);
    if (n > best) best = n, index = static_cast<int>(i);
  }
  return index;
}

void Prepare(int stage) {
  Engine::Reset();
  Services::Reset();
  Debug::SetEcho(false);
  SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}});
  SaveStore& store = Services::save();
  Save(store, kStageNum, stage);
  Save(store, kIsTradeUI, 1);
  // The records the first start writes.
  SceneManager::LoadScene("GameScene");
  CardRecords::SaveCardDBs(store, GameManager::Instance()->cardManager->cardDBs);
  CardRecords::SaveOpponentCardDBs(store, GameManager::Instance()->cardManager->opponentCardDBs);
}

void BM_GameSceneFrameLargestMap(benchmark::State& state) {
  const int map = LargestMap();
  Prepare(map + 5);  // a later pass, so no review panel and the map's own reward gate
  SceneManager::LoadScene("GameScene");
  for (int i = 0; i < 60; ++i) Engine::Get().Frame(1.0 / 60);
  SplineFollower& follower = *Player::Instance()->follower;
  const float finish = MapData::All()[static_cast<std::size_t>(map)].finishD;
  for (auto _ : state) {
    Engine::Get().Frame(1.0 / 60);
    if (follower.distance > finish - 60) {
      // Keep it a run in progress: back to the start before the finish ends it.
      state.PauseTiming();
      follower.SetDistance(0);
      Engine::Get().Frame(1.0 / 60);
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(Engine::Get().AllObjects(true).size());
  Engine::Reset();
}
BENCHMARK(BM_GameSceneFrameLargestMap)->Unit(benchmark::kMicrosecond);

void BM_GameSceneLoad(benchmark::State& state) {
  Prepare(LargestMap() + 5);
  MapBuilder::Templates();  // made once per engine lifetime, not per load
  for (auto _ : state) {
    SceneManager::LoadScene("GameScene");
    Engine::Get().Frame(1.0 / 60);
  }
  Engine::Reset();
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
