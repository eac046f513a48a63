// What one durable save costs next to the cheapest durable write the disk allows: the same bytes
// rewritten in place with pwrite + fsync. Both files sit in one folder ($CR_BENCH_DIR, else the
// system temp folder), so both pay the same disk. The goal is a ratio of at most 2.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "services/save/SaveStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Twenty records of the "CardDB" shape.
nlohmann::json CardList(int variant) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 20; ++i) {
    list.push_back({{"currentCardLevel", (i + variant) % 3},
                    {"currentCardPower", {10, 20, 40, 80}},
                    {"currentCardAmount", {1, 0, 2, 0}}});
  }
  return list;
}

fs::path BenchDir() {
  const char* dir = std::getenv("CR_BENCH_DIR");
  fs::path p = (dir && *dir) ? fs::path(dir) : fs::temp_directory_path();
  p /= "cr-savebench-" + std::to_string(::getpid());
  fs::create_directories(p);
  return p;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration saves the list once through the store and writes the same bytes once with
// pwrite + fsync, interleaved so both see the same state of the disk. The value changes every
// time: SQLite skips a write that leaves a page as it was.
void BM_DurableSaveVsWriteFsync(benchmark::State& state) {
  const fs::path dir = BenchDir();
  auto store = cr::SaveStore::Open((dir / "save.db").string());
  const int fd = ::open((dir / "plain.json").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (!store || store->Path() == ":memory:" || fd < 0) {
    state.SkipWithError("cannot create the files");
    return;
  }
  const nlohmann::json lists[2] = {CardList(0), CardList(1)};
  const std::string bytes[2] = {lists[0].dump(), lists[1].dump()};
  double saveTime = 0;
  double plainTime = 0;
  int i = 0;
  for (auto _ : state) {
    (void)_;
    const int v = i++ & 1;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(store->SaveJson("CardDB", lists[v]));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(::pwrite(fd, bytes[v].data(), bytes[v].size(), 0));
    benchmark::DoNotOptimize(::fsync(fd));
    const auto t2 = Clock::now();
    saveTime += Seconds(t1 - t0);
    plainTime += Seconds(t2 - t1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = saveTime / n * 1e6;
  state.counters["write_fsync_us"] = plainTime / n * 1e6;
  state.counters["ratio"] = plainTime > 0 ? saveTime / plainTime : 0;
  state.counters["bytes"] = static_cast<double>(bytes[0].size());
  ::close(fd);
  store.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_DurableSaveVsWriteFsync)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

// The small saves the game makes most ("StageNum", flags).
void BM_DurableSaveInt(benchmark::State& state) {
  const fs::path dir = BenchDir();
  auto store = cr::SaveStore::Open((dir / "save.db").string());
  int i = 0;
  for (auto _ : state) {
    (void)_;
    benchmark::DoNotOptimize(store->SaveInt("StageNum", i++));
  }
  store.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_DurableSaveInt)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

void BM_LoadJsonList(benchmark::State& state) {
  auto store = cr::SaveStore::Open(":memory:");
  store->SaveJson("CardDB", CardList(0));
  for (auto _ : state) {
    (void)_;
    benchmark::DoNotOptimize(store->LoadJson("CardDB", nlohmann::json::array()));
  }
}
BENCHMARK(BM_LoadJsonList)->Unit(benchmark::kMicrosecond);

}  // namespace
