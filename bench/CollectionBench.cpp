// What the collection costs in "GameScene" (goal: under 50 µs each): an album page switch
// (CollectionTest::NextPage with its redraw of the counters, the labels and twelve slots), the same
// followed by the frame that lays the page out, and a card pack's set-up (a copy of the pack model,
// three draws granted and "CardDB" saved), with its two main parts also on their own. On the
// shipped content and an in-memory save store holding a game in progress. Also what painting one
// card line's four pictures costs (the game paints every line once per process, a thread per line).
#include <benchmark/benchmark.h>

#include "content/CardArt.h"
#include "content/Catalogue.h"
#include "content/GameScene.h"
#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/GachaScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "services/Services.h"

namespace {

using namespace cr;

// The game scene at stage 7, some cards of every line owned, its first frame run.
void Prepare() {
  Engine::Reset();
  Services::Reset();
  Debug::SetEcho(false);
  SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}});
  SaveStore& store = Services::save();
  Save(store, kStageNum, 7);
  Save(store, kIsTradeUI, 1);
  SceneManager::LoadScene("GameScene");
  CardManager& cards = *GameManager::Instance()->cardManager;
  for (std::size_t i = 0; i < cards.cardDBs.size(); ++i)
    cards.cardDBs[i].currentCardAmount = {1, static_cast<int>(i % 2), 0, i == 3 ? 1 : 0};
  for (OpponentCardDB& line : cards.opponentCardDBs) line.currentCardAmount = {1, 0, 1, 0};
  CardRecords::SaveCardDBs(store, cards.cardDBs);
  CardRecords::SaveOpponentCardDBs(store, cards.opponentCardDBs);
  SceneManager::LoadScene("GameScene");
  Engine::Get().Frame(1.0 / 60);
}

CollectionTest& OpenAlbum() {
  GameObject& album = *Engine::Get().FindIncludingInactive("CollectionTest");
  album.SetActive(true);
  Engine::Get().Frame(1.0 / 60);
  return *album.GetComponent<CollectionTest>();
}

void BM_AlbumNextPage(benchmark::State& state) {
  Prepare();
  CollectionTest& album = OpenAlbum();
  for (auto _ : state) album.NextPage();
  state.counters["pages"] = album.maxIndex + 1;
  Engine::Reset();
}
BENCHMARK(BM_AlbumNextPage)->Unit(benchmark::kMicrosecond);

void BM_AlbumNextPageAndFrame(benchmark::State& state) {
  Prepare();
  CollectionTest& album = OpenAlbum();
  for (auto _ : state) {
    album.NextPage();
    Engine::Get().Frame(1.0 / 60);
  }
  Engine::Reset();
}
BENCHMARK(BM_AlbumNextPageAndFrame)->Unit(benchmark::kMicrosecond);

void BM_CardPackSetUp(benchmark::State& state) {
  Prepare();
  GameObject& screen = *UIManager::Instance()->GachaCanvas;
  GachaScript& gacha = *screen.GetComponent<GachaScript>();
  for (auto _ : state) {
    screen.SetActive(true);  // the set-up: a new pack, its three cards drawn, granted and saved
    state.PauseTiming();
    // Put the pack away as the third claim does, and drop the copy so copies do not pile up.
    if (gacha.cardPack) Engine::Get().DestroyImmediate(*gacha.cardPack);
    screen.SetActive(false);
    state.ResumeTiming();
  }
  Engine::Reset();
}
BENCHMARK(BM_CardPackSetUp)->Unit(benchmark::kMicrosecond);

// The parts of a set-up on their own: the copy of the pack model where the set-up places it, and
// the grant's save of "CardDB" (one line's count changed, in its own transaction).
void BM_CardPackModelCopy(benchmark::State& state) {
  Prepare();
  GachaScript& gacha = *UIManager::Instance()->GachaCanvas->GetComponent<GachaScript>();
  const Transform& at = gacha.CardPackSpawnPos->transform();
  for (auto _ : state) {
    GameObject& copy = Instantiate(*gacha.CardPack, at.position(), at.rotation());
    state.PauseTiming();
    Engine::Get().DestroyImmediate(copy);
    state.ResumeTiming();
  }
  Engine::Reset();
}
BENCHMARK(BM_CardPackModelCopy)->Unit(benchmark::kMicrosecond);

void BM_CardDBSave(benchmark::State& state) {
  Prepare();
  CardManager& cards = *GameManager::Instance()->cardManager;
  SaveStore& store = Services::save();
  int k = 0;
  for (auto _ : state) {
    cards.cardDBs[static_cast<std::size_t>(k++) % cards.cardDBs.size()].currentCardAmount[0] += 1;
    SaveBatch batch(store);
    CardRecords::SaveCardDBs(store, cards.cardDBs);
  }
  Engine::Reset();
}
BENCHMARK(BM_CardDBSave)->Unit(benchmark::kMicrosecond);

void BM_CardArtOneLine(benchmark::State& state) {
  const CatalogueLine& line = Catalogue::Get().playerLines.at(0);
  for (auto _ : state)
    for (int level = 0; level < Catalogue::kLevels; ++level)
      benchmark::DoNotOptimize(CardArt::Card(line, level, false, "bench", 0));
}
BENCHMARK(BM_CardArtOneLine)->Unit(benchmark::kMillisecond);

}  // namespace
