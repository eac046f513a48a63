#pragma once
// Hooks through which later modules reach the front-ends (window, headless loop, scenario runner)
// without the front-ends linking against them. Each hook is empty until its module installs it;
// whoever calls a hook tests it first and reports "not available yet" when it is empty.
//
// A module installs its hooks from its own install function, called with one line each from
// InstallFeatures() (Features.cpp). main() calls InstallFeatures() once before anything else; tests
// may set or clear single hooks and restore them afterwards.
//
// Every hook is called on the main thread, between frames.
#include <functional>
#include <string>
#include <vector>

namespace cr {

struct LaunchOptions;

constexpr int kNoDisplay = -1;

struct Features {
  // ---- front-ends ----
  // Runs the desktop window until it closes; returns the process exit code, or kNoDisplay when the
  // display cannot be reached (the caller then plays headless).
  std::function<int(const LaunchOptions&)> runWindow;

  // ---- launch ----
  // At every launch and relaunch, after the engine was reset and the save store installed, before
  // the first scene loads: set up the outside services (ads, consent, analytics, ...).
  std::function<void(const LaunchOptions&)> startServices;
  // Before the engine is torn down (relaunch, end of a run): stop what startServices started
  // (threads joined, nothing left that calls back into the old world).
  std::function<void()> stopServices;
  // Once per tick of the front-end's loop with the tick's real duration, also while the application
  // is paused (no frames run then), so the services' simulated clocks go on: an ad closes after its
  // time and resumes the application.
  std::function<void(double seconds)> pumpServices;

  // ---- ads ----
  // The simulated ad network from now on, for one format ("rewarded", "interstitial", "appopen",
  // "banner", "rewardedinterstitial"). `outcomes` are the validated tokens of `ads FORMAT OUTCOME,...`
  // in order: "fill", "nofill", "reward", "close-early", "fail-open", "latency=SECONDS" (a decimal
  // number of seconds, already converted from the script's duration), "thread=main", "thread=worker".
  // Several load answers (or show answers) are a sequence: the next loads answer in that order and
  // the last one holds afterwards. May be called before the first launch; the launcher calls it again
  // after each relaunch's startServices with every setting made so far. False with `error` when the
  // setting cannot be applied.
  std::function<bool(const std::string& format, const std::vector<std::string>& outcomes, std::string& error)>
      configureAds;

  // ---- network ----
  // Reachability as the game sees it. Installed by default (the engine's Application reachability);
  // a network module may replace it. Re-applied after every relaunch.
  std::function<void(bool reachable)> setNetwork;
  // The machine's real state (an interface other than loopback is up); empty: reachable. Used by the
  // window and the plain headless run when neither --offline nor a script says otherwise. Scenario
  // scripts start with the network on, so a script runs the same on every machine.
  std::function<bool()> machineOnline;

  // ---- autopilot ----
  // The bot starts or stops playing. Called again with true after a relaunch while it is on (the old
  // world is gone; drop anything that pointed into it).
  std::function<void(bool on)> setAutopilot;
  // Once per tick while the autopilot is on, before the frame: look at the screen, inject input.
  std::function<void()> autopilotTick;
  // Stages finished since the autopilot was last switched on (the plain headless run stops at
  // --stages N).
  std::function<int()> autopilotStagesDone;

  // ---- screenshot ----
  // Renders the current state into a PNG file; false with `error` when it could not.
  std::function<bool(const std::string& file, std::string& error)> screenshot;
};

// The process-wide hooks.
Features& GetFeatures();
// Installs every module's hooks (the defaults first). Calling it again re-installs them.
void InstallFeatures();

}  // namespace cr
