// Whole headless stages as a balance run plays them (goal: a stage in 2.5 ms or less, 10,000x real
// time): the real game on an in-memory store with the autopilot, each iteration one stage from its
// scene load to the result screen's Continue, its interstitial ad and the next load included. The
// loading scene and the first stage (which goes through the trade) are played before timing.
#include <functional>

#include <benchmark/benchmark.h>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "engine/core/Debug.h"
#include "tests/support/HeadlessOptions.h"

namespace {

using namespace cr;

// The timed stages go through this one function, kept out of line, so a profiler can be told to
// look at them alone: valgrind --tool=callgrind --toggle-collect='*TimedStage*' cardrunner_bench
// --benchmark_filter=BM_HeadlessStage (the start-up, with its card painting, is left out).
__attribute__((noinline)) bool TimedStage(const std::function<bool()>& play) { return play(); }

void BM_HeadlessStage(benchmark::State& state) {
  Debug::SetEcho(false);
  Launcher launcher(test::HeadlessOptions(1));
  std::string error;
  if (!launcher.OpenStore(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  launcher.SetAutopilot(true);
  launcher.Launch();
  HeadlessLoop loop(launcher);
  constexpr long long kStuck = 5 * 60 * 60;
  const std::function<bool()> playStage = [&] {
    const int target = launcher.autopilotStagesDone() + 1;
    const long long start = loop.ticks();
    while (launcher.autopilotStagesDone() < target && loop.ticks() - start < kStuck) loop.Tick();
    return launcher.autopilotStagesDone() >= target;
  };
  if (!playStage() || !playStage()) {
    state.SkipWithError("the autopilot got stuck before timing");
    return;
  }
  const long long ticksBefore = loop.ticks();
  for (auto _ : state) {
    if (!TimedStage(playStage)) {
      state.SkipWithError("the autopilot got stuck");
      break;
    }
  }
  const double game = static_cast<double>(loop.ticks() - ticksBefore) * HeadlessLoop::kFrameSeconds;
  state.counters["game_s_a_stage"] = game / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
  launcher.Shutdown();
}
BENCHMARK(BM_HeadlessStage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
