#pragma once
// The headless front-end: the game with no window, advanced in ticks of exactly 1/60 s that never
// wait for the clock, so the same settings and seed give the same run. A tick is the launcher's
// Tick, as a window frame is: service pump, autopilot, then one engine frame (none while the
// application is paused; the services' clocks still advance).
#include <functional>
#include <iosfwd>

namespace cr {

class Launcher;
struct LaunchOptions;

class HeadlessLoop {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  explicit HeadlessLoop(Launcher& launcher) : launcher_(launcher) {}

  // `render`, when given, draws the picture inside the frame (benchmarks of the window's loop).
  void Tick(const std::function<void()>& render = {});
  void Run(long long frames);
  long long ticks() const { return ticks_; }
  double seconds() const { return static_cast<double>(ticks_) * kFrameSeconds; }

  // The plain headless run (no script): the autopilot plays options.stages stages (exit 0 when it
  // did, 1 when it got stuck) and it reports to `out` what happened, stage by stage (StagesReport).
  // 1 also when a --screenshot was asked for and not written (it failed, or the run ended before
  // --at); 2 when the store cannot be opened.
  static int RunGame(const LaunchOptions& options, std::ostream& out);

 private:
  Launcher& launcher_;
  long long ticks_ = 0;
};

}  // namespace cr
