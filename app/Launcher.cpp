/*
 * Runs one game process through repeated launches on one save store, and turns command-line text
 * into the options a run starts from. Options are copied into members at construction; the setters
 * change those members, and a launch reads them back, so a relaunch repeats the latest settings
 * and not the first ones. The store is opened once, before the first launch, and stays in place
 * while engine and services are torn down and rebuilt around it. Each tick moves the services'
 * clocks, then the bot, then pending saves, and runs the engine frame last. Parsing is a separate
 * static step that touches no running game.
 */
#include "app/Launcher.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/PlatformLaunch.h"
#include "app/StagesReport.h"
#include "app/options/Duration.h"
#include "app/render/ImageFile.h"
#include "content/Scenes.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameSettings.h"
#include "game/GameTypes.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/network/Reachability.h"
#include "services/save/SaveStore.h"
#include "services/settings/Settings.h"

namespace cr {
namespace {

}  // namespace

const AppIdentity& Launcher::Identity() {
  static const AppIdentity identity{"com.cardrunner.game", "cardrunner"};
  return identity;
}

// options_ stays as it was given; the values that may change during the run get their own members,
// and those are what later launches read. Without --seed the seed is 0, so two plain runs start
// from the same random state.
Launcher::Launcher(LaunchOptions options) : options_(std::move(options)) {
  Application::SetIdentifier(Identity().package);
  Settings::SetDefaults(GameSettingsDefaults());
  seed_ = options_.seed.value_or(0);
  network_ = options_.network;
  size_ = options_.size;
  // Comes after the copy of options_.network so that --offline wins even when that field pins the
  // network on.
  if (options_.offline) network_ = false;
  ads_ = options_.ads;
  platform_ = options_.platform;
  autopilot_ = options_.autoplay;
  bot_.Configure(options_.bot);
}

Launcher::~Launcher() { Shutdown(); }

// The store is held locally until every step that can refuse it has passed. An early return
// therefore destroys it and leaves Services as it was.
bool Launcher::OpenStore(std::string& error) {
  // A script is a test: it runs on a throw-away store unless --save names one, so that its
  // "reset" never empties the player's progress.
  std::string path = options_.savePath;
  // An explicit path wins even for a script. With --script and no --save the path becomes
  // ":memory:", which also skips the log file below, since such a store has no folder to put it
  // in.
  if (path.empty()) path = options_.script.empty() ? SaveStore::DefaultPath(Identity().dataFolder) : ":memory:";
  std::unique_ptr<SaveStore> store = SaveStore::Open(path, &error);
  if (!store) return false;
  if (options_.logFile && path != ":memory:") {
    // The log of the last few runs, beside the save they played on; what opening the store said
    // goes in first.
    std::string logError;
    // The log takes the store's folder, not its name: a store at /data/a/save.db logs to
    // /data/a/cardrunner.log.
    const std::string logPath = (std::filesystem::path(path).parent_path() / "cardrunner.log").string();
    // A log that cannot be opened is only reported; the game still starts, because the store
    // itself is usable.
    if (!Debug::OpenFile(logPath, 3, logError, true)) std::cerr << "cardrunner: " << logError << "\n";
  }
  // The store's own warnings and errors (read-only, a file moved aside, saves starting to fail) reach
  // stderr through the log, once each; the good news that they land again is said here.
  store->SetProblemListener([path](const std::string& problem) {
    // An empty text is the signal that saving works again; other texts are ignored here because
    // the log already prints them. The path is captured by value since the listener lives on after
    // this function returns.
    if (problem.empty()) std::cerr << "cardrunner: save store " << path << ": saves land again; nothing is pending\n";
  });
  // Emptying happens before the store is installed, so a failed --reset never leaves the game
  // running on the old progress.
  if (options_.reset && !store->DeleteAll()) {
    error = fmt::format("cannot empty the save store at {}: {}", path, store->Problem());
    return false;
  }
  // Ownership passes to Services here; the local pointer is null afterwards.
  Services::SetSave(std::move(store));
  return true;
}

// Static because it works on the store installed in Services and needs no launcher state.
// Problem() is read after the retry, so the text describes the last attempt.
bool Launcher::FinishSaves(std::string& problem) {
  SaveStore& store = Services::save();
  if (store.Retry()) return true;
  problem = fmt::format("not every save reached the save store {}: {}", store.Path(), store.Problem());
  return false;
}

// The order matters: old services stop while their engine still exists, the new engine comes up,
// then settings, services and content, and the scene last, so that the first scene finds all of
// them in place.
void Launcher::Launch() {
  // engineLive_ and not launches_ decides this: after a Shutdown the launch count is still above
  // zero, but the services have already been stopped.
  if (engineLive_) StopServices();
  Engine::Reset();
  // A relaunch is a new process: nothing the old one queued for the main thread survives it.
  MainThreadDispatcher::Instance();
  // Skipped on the first launch, so actions queued before it are kept and not dropped.
  if (launches_ > 0) MainThreadDispatcher::ResetForTests();
  engineLive_ = true;
  // The first launch uses 0, so log entries written before it, such as those from opening the
  // store, count as part of it. A relaunch starts after the last entry of the previous one.
  launchLogSeq_ = launches_ == 0 ? 0 : Debug::LastSeq();
  // Added again at every launch because it belongs to the engine that the reset above has just
  // renewed. It is what carries actions queued by worker threads onto the main thread.
  Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
  // From here on launched() is true, also for the content callback below.
  ++launches_;
  ApplySettings();
  StartServices();
  if (content_) {
    content_();
  } else {
    RegisterGameTypes();
    RegisterScenes();
  }
  if (autopilot_) bot_.SetOn(true);
  SceneManager::LoadScene(0);
}

// The generator is reset first, then seeded, then given its scripted draws, so that neither of the
// later steps is undone by the reset.
void Launcher::ApplySettings() {
  Random::Reset();
  Random::InitState(seed_);
  // The exchange leaves the queue empty, so draws queued before the first launch are handed over
  // once and a relaunch does not queue them again.
  if (!pendingRandom_.empty()) Random::Script(std::exchange(pendingRandom_, {}));
  if (size_) {
    Screen::width = size_->width;
    Screen::height = size_->height;
  }
  ApplyNetwork();
}

// network_ has three states: on, off, or no value, which means the machine decides. This runs at
// each launch and again when SetNetwork changes the value mid-game.
void Launcher::ApplyNetwork() {
  // Without --offline or a script's say, the device's reachability is the machine's.
  if (network_) {
    Reachability::SetOverride(*network_);
  } else {
    Reachability::SetOverride(std::nullopt);
    // Relaunches come through here too, so the watcher is started only when none is running. A run
    // that pins the network from the start does not start one here.
    if (!Reachability::watching()) Reachability::StartWatcher();
  }
  // Published at once so that the first scene sees the right value without waiting for the first
  // tick.
  PublishReachability();
}

void Launcher::StartServices() {
  // A fresh ad network at every launch, with every setting made so far.
  Ads::Reset();
  // Shared with Ads; the launcher keeps its own typed pointer because it needs Configure and
  // Advance on the simulated network.
  adNetwork_ = std::make_shared<SimulatedAdNetwork>();
  Ads::SetService(adNetwork_);
  for (const AdsSetting& setting : ads_) {
    std::string error;
    // A refused setting is logged and the launch goes on. Settings are applied in the order they
    // were added.
    if (!adNetwork_->Configure(setting.format, setting.outcomes, error))
      Debug::LogError(fmt::format("ads {}: {}", setting.format, error));
  }
  StartPlatformServices();
  for (const PlatformSetting& setting : platform_) {
    std::string error;
    if (!setting.Apply(error)) Debug::LogError(fmt::format("{}: {}", setting.service, error));
  }
  if (report_) {
    // The action holds a raw pointer, so the report must stay alive and in place for as long as
    // this engine can run frames.
    Engine::Get().AddFrameStartAction([report = report_.get()] { report->Observe(); });
  }
}

void Launcher::StopServices() {
  // The network's worker is joined before the world it answers into goes; so are the analytics
  // answers' threads, and nothing of the platform services can call back into the old world.
  Ads::Reset();
  // With the pointer null, Tick skips the ad clock and AddAds only stores its setting until the
  // next launch makes a new network.
  adNetwork_.reset();
  StopPlatformServices();
  if (report_) report_->Finish(0);
}

// Safe to call twice: the destructor calls it again after a front-end's own call, and engineLive_
// turns the second one into a no-op.
void Launcher::Shutdown() {
  if (!engineLive_) return;
  // The bot stops with the game it played, so a later launch counts afresh.
  if (autopilot_) bot_.SetOn(false);
  // Services stop before the engine is reset, as in Launch, so that no answer arrives in a world
  // that is already gone. autopilot_ keeps its value, so a later Launch switches the bot on again.
  StopServices();
  Engine::Reset();
  engineLive_ = false;
}

// While running, this restarts the random sequence at the current point; before the launch the
// seed is only stored and ApplySettings uses it.
void Launcher::SetSeed(std::uint64_t seed) {
  seed_ = seed;
  if (launched()) Random::InitState(seed);
}

// Calls before the launch add up in order: {0.1} and then {0.5, 0.9} reach the generator as 0.1,
// 0.5, 0.9.
void Launcher::ScriptRandom(std::vector<double> values) {
  if (launched()) {
    Random::Script(std::move(values));
  } else {
    pendingRandom_.insert(pendingRandom_.end(), values.begin(), values.end());
  }
}

// Once called, network_ always has a value, so the game no longer follows the machine's
// reachability, even after a relaunch.
void Launcher::SetNetwork(bool reachable) {
  network_ = reachable;
  if (launched()) ApplyNetwork();
}

// The setting is stored before it is tried, so one that the running network refuses stays in the
// list and is tried again at the next launch, where a refusal goes to the log.
bool Launcher::AddAds(const AdsSetting& setting, std::string& error) {
  ads_.push_back(setting);
  if (!adNetwork_) return true;
  return adNetwork_->Configure(setting.format, setting.outcomes, error);
}

bool Launcher::AddPlatform(const PlatformSetting& setting, std::string& error) {
  platform_.push_back(setting);
  if (!launched()) return true;
  return setting.Apply(error);
}

void Launcher::SetScreenSize(const ScreenSize& size) {
  size_ = size;
  if (!launched()) return;
  Screen::width = size.width;
  Screen::height = size.height;
}

// Before the launch only the flag is set; Launch switches the bot on once the content is
// registered.
void Launcher::SetAutopilot(bool on) {
  autopilot_ = on;
  if (launched()) bot_.SetOn(on);
}

// Must come before Launch, because StartServices is where the report is hooked to the engine's
// frames. A second call destroys the earlier report, and with it the reference returned for it.
StagesReport& Launcher::ReportStages(std::ostream& out, int stages, std::function<double()> clock) {
  report_ = std::make_unique<StagesReport>(out, stages, std::move(clock));
  return *report_;
}

// Everything before Frame also runs while the application is paused, which is what lets an ad that
// paused the game finish and resume it.
void Launcher::Tick(double seconds, const std::function<void()>& render, double* beforeFrameSeconds) {
  // The clock is read only when someone needs it: a caller timing the tick, or saves to retry.
  const bool timed = beforeFrameSeconds != nullptr;
  const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  if (adNetwork_) adNetwork_->Advance(seconds);
  if (launched()) {
    PlatformServices::Advance(seconds);
    // Published before the bot and the frame, so both see the same value for the whole tick.
    PublishReachability();
  }
  if (autopilot_ && launched()) bot_.Tick();
  // Saves that failed are tried again about once a second, never more than a few milliseconds.
  if (SaveStore& save = Services::save(); save.Pending()) {
    // Reuses the start time when there is one, which saves a clock read. The clock is steady, so a
    // change of the system time cannot disturb the retry interval.
    const auto now = timed ? start : std::chrono::steady_clock::now();
    save.RetryDue(std::chrono::duration<double>(now.time_since_epoch()).count());
  }
  // Taken before the engine frame, so it covers the services, the bot and any save retry, but no
  // game or drawing time.
  if (timed) *beforeFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Engine::Get().Frame(seconds, render);
}

// ---- the command line ----

namespace {

// Small enough that a checked count fits an int, which the cast in the --stages check relies on.
constexpr int kMaxStages = 1000000;

// Returns the exit code so that a caller can print and leave in one return statement.
int UsageError(const std::string& message) {
  std::cerr << "cardrunner: " << message << "\nRun with --help for more information.\n";
  return 2;
}

// An option's value that is another option ("--stages --headless") is a missing value, not a value.
bool LooksLikeOption(const std::string& v) { return v.size() > 1 && v[0] == '-' && v[1] == '-'; }

}  // namespace

// Works in stages: declare the options, let CLI11 split the words, refuse repeats and missing
// values, then convert each text and check its range. Fields are filled along the way, so after a
// return other than -1 `out` may be half set and should not be used.
int Launcher::ParseCommandLine(int argc, char** argv, LaunchOptions& out) {
  CLI::App app{
      "cardrunner: a one-finger card runner. With no arguments: a window when a display is there, "
      "otherwise a headless autopilot run of a few stages.",
      "cardrunner"};
  // Kept as text and converted below, so that wrong values are reported in the program's own
  // words.
  std::string seed, stages, at, bot, tradeEvery, adsTaken, startLevel, size;
  std::vector<std::string> ads;
  bool version = false;
  app.add_flag("--headless", out.headless, "run without a window (frames of 1/60 s that never wait)");
  auto* script = app.add_option("--script", out.script, "run a scenario script; exit 0 when every expectation held, 1 otherwise")
                     ->type_name("FILE");
  auto* save = app.add_option("--save", out.savePath,
                              fmt::format("the save store (default {}; :memory: for a throw-away store; a --script uses a "
                                          "throw-away store unless given)",
                                          SaveStore::DefaultPath(Identity().dataFolder)))
                   ->type_name("FILE");
  auto* seedOption = app.add_option("--seed", seed, "seed of the random generator (a whole number, 0 or more)")
                         ->type_name("N");
  app.add_flag("--reset", out.reset, "empty the save store first");
  app.add_flag("--offline", out.offline, "start with the network off");
  app.add_flag("--autoplay", out.autoplay, "the autopilot plays");
  auto* stagesOption =
      app.add_option("--stages", stages, "headless: the autopilot plays N stages (default 3), one line each and a summary")
          ->type_name("N");
  auto* botOption =
      app.add_option("--bot", bot, "how the autopilot plays: idle (never steers), casual (as a person), best (default)")
          ->type_name("PROFILE");
  auto* tradeOption =
      app.add_option(
             "--trade-every", tradeEvery,
             "the autopilot taps TRADE at the start of every K-th stage (default 3; 0: only the game's own trade)")
          ->type_name("K");
  auto* adsTakenOption = app.add_option("--ads-taken", adsTaken,
                                        "which optional rewarded offers the autopilot takes: none, some (default), all")
                             ->type_name("CHOICE");
  auto* startLevelOption =
      app.add_option(
             "--start-level", startLevel,
             "headless: every stage starts with the player's cards at level N (0 to 2), to try the maps from there")
          ->type_name("N");
  auto* reportOption =
      app.add_option("--report", out.reportDir,
                     "headless: write the balance report (stages.csv, trades.csv, album.csv, summary.json) into DIR")
          ->type_name("DIR");
  // One word per --ads, with repeats collected: "--ads A --ads B" gives two entries, in that
  // order.
  app.add_option("--ads", ads, "simulated ad network, FORMAT:OUTCOME,... (repeatable), e.g. rewarded:nofill,latency=2s")
      ->type_name("SETTING")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // CLI11 keeps references to these lists until the parse. A std::map does not move its elements
  // when more keys are added, so the references stay valid; a container that moves them would
  // break this.
  std::map<std::string, std::vector<std::string>> platform;
  app.add_option("--consent", platform["consent"],
                 "simulated consent service, SETTING,... (repeatable): region=eea|other, latency=DURATION, "
                 "update-error=TEXT, form-error=TEXT, options-error=TEXT")
      ->type_name("SETTING")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option(
         "--review", platform["review"],
         "simulated in-app review, OUTCOME,... (repeatable): quota, info, noinfo, error, raise, latency=DURATION")
      ->type_name("SETTING")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--analytics", platform["analytics"],
                 "simulated analytics and push service, SETTING,... (repeatable): status=NAME (Available, "
                 "UnavailableMissing, ...), latency=DURATION, thread=main|worker")
      ->type_name("SETTING")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--social", platform["social"], "simulated social service: ok, fail, latency=DURATION")
      ->type_name("SETTING")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("--mute", out.mute, "no sound");
  auto* shot = app.add_option("--screenshot", out.screenshot,
                              "save a picture after --at (at once without it) to FILE (.png, .jpg or .bmp); the game "
                              "goes on, and a run whose picture was not written exits 1")
                   ->type_name("FILE");
  // (--at without --screenshot is refused below, in words: CLI11's own "Needs:" note garbles the help)
  auto* atOption = app.add_option("--at", at, "when to take the --screenshot: a duration of play (2s, 250ms, 30f)")
                       ->type_name("DURATION");
  auto* sizeOption =
      app.add_option(
             "--size", size,
             fmt::format("the screen's size in pixels, e.g. 390x844 or 1170x2532 for a phone: the window's first "
                         "size and the size of the pictures (default: the window fits the desktop, pictures are "
                         "720x1280; each side {} to {})",
                         ScreenSize::kMin, ScreenSize::kMax))
          ->type_name("WxH");
  std::string renderer;
  auto* rendererOption =
      app.add_option("--renderer", renderer,
                     "who draws: soft (the software renderer, the reference of pictures) or gl (OpenGL 3.3 / ES 3, "
                     "WebGL 2 in the page); without it GL where there is a GPU")
          ->type_name("soft|gl");
  app.add_flag("--fps", out.fps, "print frame times (the window: once a second; headless: a summary at the end)");
  app.add_flag("--verbose", out.verbose, "print the game's info lines too (warnings and errors are always printed)");
  app.add_flag("--version", version, "print the version and exit");
  app.footer(
      "In the window: drag to steer (the mouse is one finger; touch screens work too), the wheel zooms a card shown "
      "full size, Esc pauses and resumes, F8 switches the network off and on, F12 saves a picture into the pictures "
      "folder beside the save store and says where.");
  // An option given twice is said as such after the parse (CLI11's own words for it read "At Most 1
  // required but received 2").
  const std::vector<CLI::Option*> once{
      script,      save,           seedOption,   stagesOption,     shot,      atOption, rendererOption, botOption,
      tradeOption, adsTakenOption, reportOption, startLevelOption, sizeOption};
  // Taking the last value lets a repeat get through the parse, so that the count check further
  // down can name the option itself.
  for (CLI::Option* option : once) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // This handler stands before the ParseError one because CallForHelp is derived from it; the
    // other way round, --help would end as a usage error.
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }
  if (version) {
    std::cout << "cardrunner " << CR_VERSION << "\n";
    return 0;
  }
  for (CLI::Option* option : once) {
    // For "--seed 1 --seed 2" the count is 2 and the run is refused, so the value kept by the
    // parse is never used.
    if (option->count() > 1)
      return UsageError(fmt::format("{} is given {} times; give it once", option->get_name(), option->count()));
  }
  for (auto [option, value] :
       {std::pair{script, &out.script}, std::pair{save, &out.savePath}, std::pair{seedOption, &seed},
        std::pair{stagesOption, &stages}, std::pair{shot, &out.screenshot}, std::pair{atOption, &at},
        std::pair{rendererOption, &renderer}, std::pair{botOption, &bot}, std::pair{tradeOption, &tradeEvery},
        std::pair{adsTakenOption, &adsTaken}, std::pair{reportOption, &out.reportDir},
        std::pair{startLevelOption, &startLevel}, std::pair{sizeOption, &size}}) {
    // *option is true only when the option was given. A single dash passes this test: "-5" is left
    // to the option's own check, which for --stages finds it out of range.
    if (*option && LooksLikeOption(*value))
      return UsageError(fmt::format("{} needs a value, but the next word is the option {}", option->get_name(), *value));
  }
  for (const std::string& a : ads)
    if (LooksLikeOption(a)) return UsageError(fmt::format("--ads needs a value, but the next word is the option {}", a));

  // An empty name is no script at all: the game would play on the player's real store instead.
  if (*script && out.script.empty()) return UsageError("--script: no file name given");
  if (*atOption && !*shot) return UsageError("--at needs --screenshot FILE: it says when to take that picture");
  if (*rendererOption) {
    if (renderer == "soft" || renderer == "software")
      out.renderer = LaunchOptions::Renderer::Software;
    else if (renderer == "gl")
      out.renderer = LaunchOptions::Renderer::Gl;
    else
      return UsageError(fmt::format("--renderer: '{}' is not a renderer (soft or gl)", renderer));
  }
  if (*seedOption) {
    std::uint64_t n = 0;
    // from_chars takes no sign or leading space for an unsigned number, and the end pointer shows
    // leftovers: "12x" stops at the x and is refused, as is a value too large for 64 bits.
    auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), n);
    if (seed.empty() || ec != std::errc() || p != seed.data() + seed.size())
      return UsageError(fmt::format("--seed: '{}' is not a seed (a whole number from 0 to {})", seed,
                                    std::numeric_limits<std::uint64_t>::max()));
    out.seed = n;
  }
  if (*stagesOption) {
    long long n = 0;
    auto [p, ec] = std::from_chars(stages.data(), stages.data() + stages.size(), n);
    // Overflow is let through here, because a number with too many digits is still a number; the
    // next check calls it out of range. "3x" fails here, while 99999999999999999999 fails there.
    if (stages.empty() || p != stages.data() + stages.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
      return UsageError(fmt::format("--stages: '{}' is not a number", stages));
    if (ec == std::errc::result_out_of_range || n < 1 || n > kMaxStages)
      return UsageError(fmt::format("--stages: {} is out of range (1 to {})", stages, kMaxStages));
    out.stages = static_cast<int>(n);
  }
  {
    std::string error;
    if (*botOption) {
      auto p = BotSetting::ParseProfile(bot, error);
      if (!p) return UsageError("--bot: " + error);
      // Written only when the option was given, so the bot settings not named keep their defaults.
      out.bot.profile = *p;
    }
    if (*tradeOption) {
      auto k = BotSetting::ParseTradeEvery(tradeEvery, error);
      if (!k) return UsageError("--trade-every: " + error);
      out.bot.tradeEvery = *k;
    }
    if (*adsTakenOption) {
      auto a = BotSetting::ParseAdsTaken(adsTaken, error);
      if (!a) return UsageError("--ads-taken: " + error);
      out.bot.adsTaken = *a;
    }
    if (*reportOption && out.reportDir.empty()) return UsageError("--report: the folder's name is empty");
    if (*startLevelOption) {
      // The length is tested first, so an empty value never reaches the character tests; "02" is
      // refused too. Without the option startLevel stays -1, which means as saved.
      if (startLevel.size() != 1 || startLevel[0] < '0' || startLevel[0] > '2')
        return UsageError(fmt::format("--start-level: '{}' is not an ordinary level (0, 1 or 2)", startLevel));
      out.startLevel = startLevel[0] - '0';
    }
  }
  for (const std::string& a : ads) {
    std::string error;
    auto setting = AdsSetting::ParseOption(a, error);
    if (!setting) return UsageError("--ads: " + error);
    out.ads.push_back(*setting);
  }
  // Settings are collected service by service in the order of Services(), not in command-line
  // order; only repeats of the same option keep their order among themselves.
  for (const std::string& service : PlatformSetting::Services()) {
    for (const std::string& items : platform[service]) {
      std::string error;
      auto setting = PlatformSetting::ParseOption(service, items, error);
      if (!setting) return UsageError("--" + service + ": " + error);
      out.platform.push_back(*setting);
    }
  }
  if (*shot) {
    std::string error;
    // Checked before anything is launched, so a bad picture name is refused now and not after the
    // play time given by --at.
    if (!CheckImageName(out.screenshot, error)) return UsageError("--screenshot: " + error);
  }
  if (*sizeOption) {
    std::string error;
    out.size = ScreenSize::Parse(size, error);
    if (!out.size) return UsageError("--size: " + error);
  }
  if (*atOption) {
    auto d = Duration::Parse(at);
    if (!d) return UsageError(fmt::format("--at: '{}' is not a duration ({})", at, Duration::kForms));
    // Seconds and frames are passed on as two separate values; nothing is converted between them
    // here.
    out.screenshotAt = d->seconds;
    out.screenshotAtFrames = d->frames;
  }
  // Not an exit code: it tells the caller to go on and start a front-end.
  return -1;
}

}  // namespace cr
