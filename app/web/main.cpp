// The game in a web page (the WebAssembly build's main). The page is the window: the same
// GameWindow (renderer, UI, overlays, input, sound) drives the one shared tick, called by the
// browser once per animation frame through emscripten_set_main_loop instead of a loop of its own.
//
// Options come from the page's address as command-line options (?seed=7&autoplay), plus the page's
// own: --size WxH, the picture's pixels (the shell picks one from the screen; then it also gives
// --size-follows-work: without WebGL the picture's size follows its work), and --fixed-step,
// frames of exactly 1/60 s whatever the clock says (a run that matches a headless one frame for
// frame). The save store is SQLite in /save, a folder kept in the browser's IndexedDB (IDBFS): it
// is loaded before the game starts and written back after every change (WebStoreSync). Around the
// game, page.js holds the store for one tab at a time, asks before ?reset empties a saved game, and
// says on the page what the command line refused (Module.crOpenSave, Module.crRefused). The ad
// network and the other services answer on the main thread, and the network's reachability is the
// browser's navigator.onLine, read at most once a second: the page has no threads.
//
// For the browser test and QA, the page exports (through Module.ccall):
//   cr_web_check(condition)  a scenario condition ("scene GameScene", "Player.follower.distance > 20")
//                            -> {"held":bool,"found":"..."} or {"error":"..."}
//   cr_web_locate(name)      an object's screen rectangle in canvas pixels from the top-left, or
//                            a choice's of the service dialog up now ("ConsentForm/Consent")
//                            -> {"x","y","w","h","active"} or {"error":"..."}
//   cr_web_autopilot(on)     the autopilot on or off
//   cr_web_stats()           frames, mean and worst tick work in ms, store syncs and failures, and
//                            since the last cr_web_stats_reset(): frames, frame intervals over 33 ms
//                            (outside scene loads), mean work and interval, ticks whose work took
//                            over 16 ms and the longest (outside scene loads), the scene loads' ms
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Launcher.h"
#include "app/ServiceDialogs.h"
#include "app/scenario/ConditionEvaluator.h"
#include "app/scenario/ScenarioCommand.h"
#include "app/scenario/ScenarioParser.h"
#include "app/web/WebStoreSync.h"
#include "app/window/GameWindow.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "services/network/Reachability.h"

namespace cr {
namespace {

constexpr const char* kSaveFolder = "/save";

// The page's frames as a player feels them, for measuring (cr_web_stats).
struct PageFrames {
  double lastStart = 0;  // emscripten_get_now() at the last frame's start
  bool lastLoaded = false;
  long long frames = 0, intervals = 0, over33 = 0;
  long long workOver16 = 0;  // ticks whose own work took over 16 ms (outside scene loads)
  double workMs = 0, intervalMs = 0, worstWorkMs = 0;
  std::vector<std::pair<std::string, double>> loads;  // scene, ms of the tick that loaded it
};

struct Page {
  LaunchOptions options;
  int width = 720, height = 1280;
  bool fixedStep = false;
  bool sizeFollowsWork = false;  // --size-follows-work: the page chose the size itself
  std::unique_ptr<GameWindow> window;
  WebStoreSync sync{std::string(kSaveFolder) + "/save.db"};
  bool firstFrameSaid = false;
  std::string reply;  // the last exported call's answer (kept alive for JS to read)
  PageFrames measured;
};

Page* page = nullptr;

void Frame() {
  GameWindow& w = *page->window;
  PageFrames& m = page->measured;
  const double start = emscripten_get_now();
  const std::string scene = SceneManager::GetActiveScene().name;
  // Steering goes by the finger's distance in CSS pixels, however many canvas pixels they are; with
  // --fixed-step in canvas pixels, as headless runs go, so that the two match frame for frame.
  Screen::pixelsPerPoint = page->fixedStep ? 1.0f : static_cast<float>(EM_ASM_DOUBLE({
    var c = Module.canvas;
    return c && c.clientWidth > 0 ? c.width / c.clientWidth : 1;
  }));
  if (!w.Step(page->fixedStep ? 1.0 / 60.0 : -1)) {
    emscripten_cancel_main_loop();
    w.Finish();
    return;
  }
  const double work = emscripten_get_now() - start;
  const bool loaded = SceneManager::GetActiveScene().name != scene;
  if (loaded) m.loads.emplace_back(SceneManager::GetActiveScene().name, work);
  if (m.lastStart > 0) {
    const double interval = start - m.lastStart;
    w.FrameDone(interval / 1000.0);  // --fps: the page prints (and shows) frame times as the window does
    ++m.intervals;
    m.intervalMs += interval;
    if (interval > 33.4 && !m.lastLoaded) ++m.over33;  // the interval after a load is the load's
  }
  ++m.frames;
  m.workMs += work;
  if (!loaded) {
    m.workOver16 += work > 16;
    m.worstWorkMs = std::max(m.worstWorkMs, work);
  }
  m.lastStart = start;
  m.lastLoaded = loaded;
  page->sync.Poll();
  w.SetStoreNotice(page->sync.failure());
  if (!page->firstFrameSaid) {
    page->firstFrameSaid = true;
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
  }
}

// argv without the page's own options, which are read into `p`; false with a message for a bad one.
bool TakePageOptions(int argc, char** argv, Page& p, std::vector<char*>& rest) {
  rest.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fixed-step") {
      p.fixedStep = true;
    } else if (a == "--size-follows-work") {
      p.sizeFollowsWork = true;
    } else if (a == "--size") {
      if (i + 1 >= argc || std::sscanf(argv[i + 1], "%dx%d", &p.width, &p.height) != 2 || p.width < 90 ||
          p.height < 160 || p.width > 4096 || p.height > 4096) {
        std::cerr << "cardrunner: --size wants WIDTHxHEIGHT (90x160 to 4096x4096)\n";
        return false;
      }
      ++i;
    } else {
      rest.push_back(argv[i]);
    }
  }
  return true;
}

}  // namespace
}  // namespace cr

using namespace cr;

extern "C" {

// Called once the save folder has been read back from the browser's storage (page.js). `keepProgress`:
// the player, asked about the address's reset, chose to keep the saved game.
EMSCRIPTEN_KEEPALIVE void cr_web_start(int loadFailed, int keepProgress) {
  if (loadFailed) page->sync.LoadFailed();
  if (keepProgress) page->options.reset = false;
  bool started = false;
  try {
    page->window = std::make_unique<GameWindow>(page->options);
    page->window->SetFixedSize(page->width, page->height);
    page->window->SetSoundAtFirstPress(true);
    // Without WebGL the software picture may shrink under load, to the size the page shows it at.
    if (page->sizeFollowsWork)
      page->window->SetResolutionFollowsWork(EM_ASM_INT({ return Module.canvas ? Module.canvas.clientWidth : 0; }),
                                             EM_ASM_INT({ return Module.canvas ? Module.canvas.clientHeight : 0; }));
    started = page->window->Start();
  } catch (const std::exception& e) {
    std::cerr << "cardrunner: the game could not start: " << e.what() << "\n";
  }
  if (!started) {
    EM_ASM({ if (Module.onAbort) Module.onAbort('the game could not start (see the console)'); });
    return;
  }
  emscripten_set_main_loop(Frame, 0, false);
}

EMSCRIPTEN_KEEPALIVE const char* cr_web_check(const char* condition) {
  nlohmann::json out;
  ScenarioCommand c;
  bool empty = false;
  std::string error;
  if (!ScenarioParser::ParseLine(std::string("expect ") + condition, 1, c, empty, error) || empty) {
    out["error"] = error.empty() ? "no condition" : error;
  } else {
    ConditionEvaluator::Context ctx;
    ctx.launched = page->window && page->window->launcher().launched();
    ctx.logWindowStart = ctx.launched ? page->window->launcher().launchLogSeq() : 0;
    const ConditionOutcome r = ConditionEvaluator::Evaluate(c.condition, ctx);
    out["held"] = r.held;
    out["found"] = r.found;
  }
  page->reply = out.dump();
  return page->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* cr_web_locate(const char* name) {
  nlohmann::json out;
  // A choice of the service dialog up now ("ConsentForm/Consent") is found before any object.
  const std::string n = name;
  const auto cut = n.find('/');
  const std::optional<ServiceDialog> dialog = page->window ? ServiceDialogs::Current() : std::nullopt;
  if (dialog && cut != std::string::npos && n.substr(0, cut) == dialog->name) {
    if (const auto r = ServiceDialogs::ChoiceRect(n.substr(cut + 1), Screen::width, Screen::height))
      out = {{"x", r->x}, {"y", r->y}, {"w", r->w}, {"h", r->h}, {"active", true}};
    else
      out["error"] = fmt::format("dialog {} has no choice \"{}\"", dialog->name, n.substr(cut + 1));
    page->reply = out.dump();
    return page->reply.c_str();
  }
  GameObject* go = page->window ? Engine::Get().FindIncludingInactive(name) : nullptr;
  if (!go) {
    out["error"] = fmt::format("no object \"{}\"", name);
  } else {
    // Screen pixels have their origin at the bottom-left; the canvas's is at the top-left.
    const Rect r = ScreenRectOf(*go);
    out = {{"x", r.x}, {"y", static_cast<float>(Screen::height) - r.y - r.height}, {"w", r.width},
           {"h", r.height}, {"active", go->activeInHierarchy()}};
  }
  page->reply = out.dump();
  return page->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void cr_web_autopilot(int on) {
  if (page->window) page->window->launcher().SetAutopilot(on != 0);
}

EMSCRIPTEN_KEEPALIVE const char* cr_web_stats() {
  nlohmann::json out = {{"syncs", page->sync.syncs()}, {"syncFailures", page->sync.failures()}};
  if (page->window) {
    const GameWindow::Stats& s = page->window->stats();
    out["frames"] = s.frames;
    out["meanWorkMs"] = s.frames ? s.workSeconds / s.frames * 1000.0 : 0.0;
    out["worstWorkMs"] = s.worstWorkSeconds * 1000.0;
    out["width"] = Screen::width;
    out["height"] = Screen::height;
  }
  const PageFrames& m = page->measured;
  nlohmann::json loads = nlohmann::json::array();
  for (const auto& [scene, ms] : m.loads) loads.push_back({{"scene", scene}, {"ms", ms}});
  out["measured"] = {{"frames", m.frames},
                     {"over33", m.over33},
                     {"meanWorkMs", m.frames ? m.workMs / static_cast<double>(m.frames) : 0.0},
                     {"meanIntervalMs", m.intervals ? m.intervalMs / static_cast<double>(m.intervals) : 0.0},
                     {"workOver16", m.workOver16},
                     {"worstWorkMs", m.worstWorkMs},
                     {"loads", loads}};
  page->reply = out.dump();
  return page->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void cr_web_stats_reset() { page->measured = PageFrames{}; }

}  // extern "C"

extern "C" void cr_web_keep_script_functions();  // page_library.js

int main(int argc, char** argv) {
  cr_web_keep_script_functions();
  page = new Page;  // lives as long as the page
  std::vector<char*> rest;
  // Options the game does not take are said on the page (and ?help, ?version shown there).
  const auto refused = [](int code) {
    EM_ASM(
        {
          if (Module.crRefused) Module.crRefused($0);
        },
        code);
    return code;
  };
  if (!TakePageOptions(argc, argv, *page, rest)) return refused(2);
  rest.push_back(nullptr);
  const int code = Launcher::ParseCommandLine(static_cast<int>(rest.size()) - 1, rest.data(), page->options);
  if (code >= 0) return refused(code);
  if (page->options.savePath.empty()) page->options.savePath = page->sync.path();
  const bool keptStore = page->options.savePath != ":memory:";
  setenv("CR_DATA_DIR", "/cardrunner/data", 0);  // where the page's data files are preloaded
  // The page has no network interfaces of its own to look at: the browser says whether it is online.
  Reachability::StartWatcher(1.0, [] { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; });
  // The save folder lives in IndexedDB. The page holds the store for this tab (one game per store),
  // reads the folder back, asks before a reset empties a saved game, then calls cr_web_start.
  EM_ASM({ Module.crOpenSave(UTF8ToString($0), UTF8ToString($1), $2, $3); }, kSaveFolder,
         page->options.savePath.c_str(), keptStore ? 1 : 0, page->options.reset ? 1 : 0);
  return 0;
}
