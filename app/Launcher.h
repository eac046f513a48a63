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
// The launcher holds the front-end's parts: the simulated ad network of the current launch (its
// clock advanced every tick, also while the application is paused and the engine runs no frame, so
// a shown ad closes after its time), the simulated platform services (PlatformLaunch, clocks
// advanced the same way), the autopilot, and the plain headless run's stage report. The device's
// reachability follows the machine (a watcher reads its interfaces) unless --offline or a script's
// `network on|off` stand in for it; it is published once per tick, so a frame only reads a value.
//
// Settings made through the launcher (seed, scripted draws, network, ads, platform services,
// autopilot) hold across
// relaunches, which start the game again on the same store as a player reopening the app.
// Main thread only; one launcher at a time (the engine and the services are process-wide).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/options/AdsSetting.h"
#include "app/options/BotSetting.h"
#include "app/options/PlatformSetting.h"
#include "app/options/ScreenSize.h"

namespace cr {

class SimulatedAdNetwork;
class StagesReport;

// Who the game is to the platform. The engine and the services know no game's name: the launcher
// hands these down when it is made (Application::SetIdentifier) and when it opens the default store
// (SaveStore::DefaultPath). The game's own setting defaults (GameSettingsDefaults) go down the same
// way, to Settings::SetDefaults, when the launcher is made.
struct AppIdentity {
  std::string package;     // the application identifier
  std::string dataFolder;  // the folder of its data under the user's data directory
};

struct LaunchOptions {
  bool headless = false;
  std::string script;    // --script FILE
  std::string savePath;  // --save PATH; empty: save.db in the game's data folder (a script: ":memory:"); ":memory:" for a throw-away store
  std::optional<std::uint64_t> seed;
  bool reset = false;    // empty the store before launching
  bool offline = false;  // network off
  // Reachability pinned to this value instead of the machine's (tests that must not depend on the
  // machine they run on); --offline pins it off.
  std::optional<bool> network;
  bool autoplay = false;
  BotSetting bot;               // --bot, --trade-every, --ads-taken: how the autopilot plays
  std::string reportDir;        // --report DIR: the headless run writes its balance report there
  int stages = 3;               // stages the plain headless autopilot run plays
  // --start-level N: headless, every stage begins with the player's card lines at level N (to try
  // the maps from a level a player reaches later); -1: as saved.
  int startLevel = -1;
  std::vector<AdsSetting> ads;  // --ads, checked
  std::vector<PlatformSetting> platform;  // --consent, --review, --analytics, --social, checked
  bool mute = false;
  // --size WxH: the window's first size and the pictures' size; none: the window fits the desktop
  // and headless pictures are 720 x 1280.
  std::optional<ScreenSize> size;
  std::string screenshot;   // --screenshot FILE
  double screenshotAt = 0;  // --at DURATION, seconds
  long long screenshotAtFrames = 0;
  bool fps = false;
  bool verbose = false;  // echo the game's log to stderr
  // Keep the game's log in a file beside the store ("cardrunner.log", the last runs' as .1 to .3),
  // opened by OpenStore once the store is this game's; none for a store in memory. The command
  // line's runs set it; tests leave it off.
  bool logFile = false;
  // Who draws the window and the page: Auto is GL where a context can be made on a
  // GPU (the window takes the software renderer over a CPU rasteriser) and the software renderer
  // otherwise; --renderer soft|gl asks for one (gl still falls back when no context can be made).
  enum class Renderer { Auto, Software, Gl };
  Renderer renderer = Renderer::Auto;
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
  // Without --save: the player's store (save.db in the data folder), or a throw-away one for a
  // --script. False with `error` in words when no store can be had there. What the player should
  // know about the store (read-only, a file moved aside) is said on stderr, and so is a save that
  // starts failing (once) and saves landing again. With logFile, the log file opens beside the
  // store only now: a game refused the store never moves a running game's logs aside.
  bool OpenStore(std::string& error);
  // The last try of pending saves at the end of a run: false with `problem` when some did not land
  // (the run then exits non-zero).
  static bool FinishSaves(std::string& problem);

  // Launches the game, or relaunches it when it runs: services stopped, the engine torn down,
  // pending main-thread actions dropped; then a fresh engine with the kept store, the seed, the
  // network, a fresh ad network with every ad setting made so far, the game types and build list,
  // and build index 0 loaded.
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
  // The ad network from now on, and at every relaunch. Before the first launch the setting is kept
  // for it; while running, false with `error` when the network refuses it.
  bool AddAds(const AdsSetting& setting, std::string& error);
  // A setting of a simulated platform service (consent, review, analytics, social), applied now when
  // the game runs and again after every relaunch. False with `error` when it cannot be applied.
  bool AddPlatform(const PlatformSetting& setting, std::string& error);
  // The screen's size from now on and at every relaunch (headless front-ends; the window sets the
  // screen from its own size every frame).
  void SetScreenSize(const ScreenSize& size);
  void SetAutopilot(bool on);
  bool autopilot() const { return autopilot_; }
  // How the autopilot plays from now on (the options' --bot, --trade-every, --ads-taken at first).
  void SetBot(const BotSetting& setting) { bot_.Configure(setting); }
  const BotSetting& bot() const { return bot_.setting(); }
  // Stages the autopilot finished since it was switched on.
  int autopilotStagesDone() const { return bot_.stagesDone(); }
  // The plain headless run's report (StagesReport): one line per stage to `out` until `stages`
  // stages are done, and a summary at the end of the run. Asked for before the first launch.
  // `clock` is the run's game time (the headless loop's). The report stays the launcher's; the run
  // may Finish() it before Shutdown, which otherwise does.
  StagesReport& ReportStages(std::ostream& out, int stages, std::function<double()> clock);

  // One tick of every front-end's loop (window, headless, scenario runner, benchmarks): the service
  // pump and the autopilot, then one engine frame of `seconds` with `render` as its picture step
  // (no frame while the application is paused). `beforeFrameSeconds`, when given, receives the wall
  // time the pump and the autopilot took (the window's --fps split).
  void Tick(double seconds, const std::function<void()>& render = {}, double* beforeFrameSeconds = nullptr);

  // ---- the command line ----
  // Parses the command line (RunFromCommandLine in app/RunMode.h then picks the front-end). Returns -1 to go on, or the exit code to leave with (0 after --help or
  // --version, 2 for a usage error; the message is printed).
  static int ParseCommandLine(int argc, char** argv, LaunchOptions& out);

 private:
  void ApplySettings();
  void StartServices();
  void StopServices();
  void ApplyNetwork();

  LaunchOptions options_;
  int launches_ = 0;
  std::uint64_t launchLogSeq_ = 0;
  std::uint64_t seed_ = 0;
  std::vector<double> pendingRandom_;
  std::optional<ScreenSize> size_;  // none: the engine's default screen
  std::optional<bool> network_;  // none: the machine's reachability, through the watcher
  std::vector<AdsSetting> ads_;
  std::vector<PlatformSetting> platform_;
  bool autopilot_ = false;
  bool engineLive_ = false;
  std::function<void()> content_;

  std::shared_ptr<SimulatedAdNetwork> adNetwork_;  // the current launch's
  Autopilot bot_;
  std::unique_ptr<StagesReport> report_;
};

}  // namespace cr
