// The bot's steering choice alone: Autopilot::BestMove over views like those of a stage (none to a
// dozen gates, gems, traps and trap buttons, within the track's width and the bot's look-ahead),
// a different view each call. Counter: views a second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/autopilot/Autopilot.h"

namespace {

using cr::Autopilot;

std::vector<std::vector<Autopilot::Seen>> StageViews() {
  std::mt19937 rng(42);
  const struct {
    float value, halfWidth;
  } kinds[] = {{1, 8.25f}, {2, 8.25f}, {5, 8.25f}, {-1.5f, 8.25f}, {-3, 8.25f}, {5, 1.25f}, {5, 1.25f}, {-15, 4}, {4, 2}};
  std::uniform_int_distribution<int> count(0, 12), kind(0, 8);
  std::uniform_real_distribution<float> lateral(-12, 12), ahead(1.5f, 110);
  std::vector<std::vector<Autopilot::Seen>> views(1024);
  for (auto& view : views)
    for (int n = count(rng); n > 0; --n) {
      const auto& k = kinds[kind(rng)];
      view.push_back({lateral(rng), ahead(rng), k.value, k.halfWidth});
    }
  return views;
}

void BM_AutopilotBestMove(benchmark::State& state) {
  const auto views = StageViews();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Autopilot::BestMove(views[i]));
    i = (i + 1) % views.size();
  }
  state.counters["views"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotBestMove);

}  // namespace
