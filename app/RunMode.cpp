#include "app/RunMode.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "app/scenario/ScenarioRunner.h"
#include "app/scenario/ScriptFile.h"
#include "app/window/GameWindow.h"
#include "content/ContentCheck.h"
#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/network/Reachability.h"
#include "services/save/SaveStore.h"

namespace cr {

bool DisplayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

namespace {

// The script, the window or the headless game; the exit code.
int RunFrontEnd(LaunchOptions& o) {
  if (!o.script.empty()) {
    std::string text, why;
    if (!ScriptFile::Read(o.script, text, why)) {
      std::cerr << "cardrunner: cannot read the script " << o.script << ": " << why << "\n";
      return 2;
    }
    ScenarioRunner runner(o, o.script, [](std::string_view t) {
      std::fwrite(t.data(), 1, t.size(), stdout);
      std::fflush(stdout);
    });
    return runner.Run(text).exitCode;
  }

  if (!o.seed) {
    // Outside scripts a run without --seed plays differently each time; the seed is printed so the
    // run can be repeated.
    o.seed = std::random_device{}();
  }
  if (!o.headless && DisplayAvailable()) {
    std::string why;
    if (GameWindow::ProbeDisplay(why)) {
      const int code = GameWindow(o).Run();
      GameWindow::EndProbe();
      return code;
    }
    std::cerr << "cardrunner: " << why << "; playing headless instead\n";
    o.headless = true;  // said why; the run goes on as without a display
  }
  return HeadlessLoop::RunGame(o, std::cout);
}

// What the run started, stopped while main() still runs and in the order they depend on each
// other: the engine (its objects unregister from lists that live longer), the services' threads
// (the ad network's workers, the reachability watcher), the queue they answer into, and last the
// store. Nothing of it is left for the exit handlers to tear down after main() returns.
void ShutDownInOrder() {
  Engine::Reset();
  Ads::Reset();
  PlatformServices::Reset();
  Reachability::Reset();
  MainThreadDispatcher::ResetForTests();
  Services::Reset();
}

}  // namespace

int RunFromCommandLine(int argc, char** argv) {
  LaunchOptions o;
  if (const int code = Launcher::ParseCommandLine(argc, argv, o); code >= 0) return code;
  // Warnings and errors always reach the person; info lines only when asked for.
  Debug::SetVerbose(o.verbose);
  // The log of the last few runs goes beside the save they play on, once the game holds it.
  o.logFile = true;
  struct FlushLog {
    ~FlushLog() { Debug::CloseFile(); }
  } flushLog;
  // The data files are read once and checked before anything starts: a broken file is named, with
  // the key and what was expected, instead of a game that plays nothing.
  if (std::string error; !CheckContent(error)) {
    std::cerr << "cardrunner: cannot start, a data file is broken: " << error << "\n";
    return 2;
  }

  const int code = RunFrontEnd(o);
  ShutDownInOrder();
  return code;
}

}  // namespace cr
