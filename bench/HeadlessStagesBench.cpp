// Whole headless stages as a balance run plays them (goal: a stage in 2.5 ms or less, 10,000x real
// time): the real game on an in-memory store with the autopilot, each iteration one stage from its
// scene load to the result screen's Continue, its interstitial ad and the next load included. The
// loading scene and the first stage (which goes through the trade) are played before timing.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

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

// Opens the store and launches the game with the autopilot playing; false (the benchmark skipped
// with the reason) when the store cannot be opened.
bool LaunchWithAutopilot(Launcher& launcher, benchmark::State& state) {
  std::string error;
  if (!launcher.OpenStore(error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  launcher.SetAutopilot(true);
  launcher.Launch();
  return true;
}

void BM_HeadlessStage(benchmark::State& state) {
  Debug::SetEcho(false);
  Launcher launcher(test::HeadlessOptions(1));
  if (!LaunchWithAutopilot(launcher, state)) return;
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

// Kilobytes from /proc/self/status ("VmRSS"); 0 where there is none.
long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Whether a long run keeps what the first stages needed, or grows (goal: flat, under 8 MB of growth
// over 100 stages after 20 of warm-up): the figures are the resident memory after the warm-up and
// its growth over the stages after it. (Under the sanitizers the allocator keeps freed memory, so
// only a plain Release build says anything here.)
void BM_HeadlessStagesMemory(benchmark::State& state) {
  Debug::SetEcho(false);
  Launcher launcher(test::HeadlessOptions(11));
  if (!LaunchWithAutopilot(launcher, state)) return;
  HeadlessLoop loop(launcher);
  constexpr long long kStuck = 5 * 60 * 60;
  auto play = [&](int stages) {
    const int target = launcher.autopilotStagesDone() + stages;
    const long long start = loop.ticks();
    while (launcher.autopilotStagesDone() < target && loop.ticks() - start < kStuck * stages) loop.Tick();
    return launcher.autopilotStagesDone() >= target;
  };
  long warm = 0, end = 0;
  for (auto _ : state) {
    if (!play(20)) {
      state.SkipWithError("the autopilot got stuck in the warm-up");
      break;
    }
    warm = ResidentKb();
    if (!play(100)) {
      state.SkipWithError("the autopilot got stuck");
      break;
    }
    end = ResidentKb();
  }
  state.counters["rss_after_warmup_kb"] = static_cast<double>(warm);
  state.counters["rss_growth_kb"] = static_cast<double>(end - warm);
  launcher.Shutdown();
}
BENCHMARK(BM_HeadlessStagesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
