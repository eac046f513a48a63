#pragma once
// Starting the game as a phone would: the command line's options, then the save store, then the
// outside services, then the content (game types, build list), then the first scene (build index 0,
// the loading scene). Every front-end goes through here: the window, the plain headless run and the
// scenario runner.
//
// A front-end's loop:
//   Launcher launcher(options);
//   if (!launcher.OpenStore(error)) ...;
//   launcher.Launch();
//   each tick: launcher.Tick(dt, render);
//   launcher.Shutdown();
// A tick's service pump runs also while the application is paused (the engine then runs no frame),
// so the services' simulated clocks keep going.
//
// Settings made through the launcher (seed, scripted draws, network, ads, autopilot) hold across
// relaunches, which start the game again on the same store as a player reopening the app.
// Main thread only; one launcher at a time (the engine, the services and the hooks are process-wide).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario/AdsSetting.h"

namespace cr {

// Who the game is to the platform. The engine and the services know no game's name: the launcher
// hands these down when it is made (Application::SetIdentifier) and when it opens the default store
// (SaveStore::DefaultPath).
struct AppIdentity {
  std::string package;     // the application identifier
  std::string dataFolder;  // the folder of its data under the user's data directory
};

struct LaunchOptions {
  bool headless = false;
  std::string script;    // --script FILE
  std::string savePath;  // --save PATH; empty: save.db in the game's data folder; ":memory:" for a throw-away store
  std::optional<std::uint64_t> seed;
  bool reset = false;    // empty the store before launching
  bool offline = false;  // network off
  bool autoplay = false;
  int stages = 3;               // stages the plain headless autopilot run plays
  std::vector<AdsSetting> ads;  // --ads, checked
  bool mute = false;
  std::string screenshot;   // --screenshot FILE
  double screenshotAt = 0;  // --at DURATION, seconds
  long long screenshotAtFrames = 0;
  bool fps = false;
  bool verbose = false;  // echo the game's log to stderr
};

class Launcher {
 public:
  explicit Launcher(LaunchOptions options);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  const LaunchOptions& options() const { return options_; }
  // This game: "com.cardrunner.game", data in "cardrunner".
  static const AppIdentity& Identity();

  // What a launch registers after the services: by default the game's types (RegisterGameTypes) and
  // its build list (RegisterScenes). Tests of the front-end put a small fixture game here.
  void SetContent(std::function<void()> registerContent) { content_ = std::move(registerContent); }

  // Opens the store at options().savePath (emptied first with --reset) and installs it in Services.
  bool OpenStore(std::string& error);

  // Launches the game, or relaunches it when it runs: services stopped, the engine torn down,
  // pending main-thread actions dropped; then a fresh engine with the kept store, the seed, the
  // network and ad settings, the services, the game types and build list, and build index 0 loaded.
  void Launch();
  bool launched() const { return launches_ > 0; }
  int launches() const { return launches_; }
  // The last log sequence number before the current launch began.
  std::uint64_t launchLogSeq() const { return launchLogSeq_; }
  // Stops the autopilot and the services and tears the engine down; the store stays installed.
  void Shutdown();

  void SetSeed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }
  // The next draws of Random (queued until launch when the game is not running yet).
  void ScriptRandom(std::vector<double> values);
  void SetNetwork(bool reachable);
  // False with `error` when the ad simulation is not in this build or refuses the setting.
  bool AddAds(const AdsSetting& setting, std::string& error);
  // False with `error` when the autopilot is not in this build.
  bool SetAutopilot(bool on, std::string& error);
  bool autopilot() const { return autopilot_; }

  // One tick of every front-end's loop (window, headless, scenario runner, benchmarks): the service
  // pump and the autopilot, then one engine frame of `seconds` with `render` as its picture step
  // (no frame while the application is paused). `beforeFrameSeconds`, when given, receives the wall
  // time the pump and the autopilot took (the window's --fps split).
  void Tick(double seconds, const std::function<void()>& render = {}, double* beforeFrameSeconds = nullptr);

  // ---- the executable ----
  // Parses the command line. Returns -1 to go on, or the exit code to leave with (0 after --help or
  // --version, 2 for a usage error; the message is printed).
  static int ParseCommandLine(int argc, char** argv, LaunchOptions& out);
  // A display to open a window on: DISPLAY or WAYLAND_DISPLAY set, and SDL not told to use its
  // dummy or off-screen video driver.
  static bool DisplayAvailable();
  // main(): installs the features, parses, and runs the script, the window or the headless game.
  static int Main(int argc, char** argv);

 private:
  void ApplySettings();

  LaunchOptions options_;
  int launches_ = 0;
  std::uint64_t launchLogSeq_ = 0;
  std::uint64_t seed_ = 0;
  std::vector<double> pendingRandom_;
  std::optional<bool> network_;
  std::vector<AdsSetting> ads_;
  bool autopilot_ = false;
  bool engineLive_ = false;
  std::function<void()> content_;
};

}  // namespace cr
