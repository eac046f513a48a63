// The window's loop on this machine's CPU, with the largest map (the one with the most gates, gems
// and traps): a tick is what GameWindow does each frame short of presenting and waiting — the
// launcher's Tick (service pump, autopilot, one engine frame) and rows of the card pictures not
// shown yet (PaintBudget, as during the window's loading scene too), with the whole picture drawn
// off-screen into a 720 x 1280 surface (OffscreenTarget: SDL's software renderer and our direct
// fills, no GPU), which is also what the window shows when it has no GPU. The goal is under 8 ms a
// frame. No app-open ad is served, so the stage starts at once.
//
//   WindowFrame/Loop     the full tick, over whole runs of the stage with the autopilot steering (as
//                        `cardrunner --autoplay`): the run, the ending and the result screen (which the
//                        bot answers), then the stage again
//   WindowFrame/LoopWindowSurface  the same drawn on a window's own surface (XRGB8888)
//   WindowFrame/Render   the picture alone, at a busy moment (gates, gems and traps in view)
//   WindowFrame/ResultScreen  the picture alone, with the run's result screen up
//   WindowFrame/ResultScreenGl  the same with the GL device, and its draw calls
//   WindowFrame/Game     the tick without the picture (game and autopilot), for comparison
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "app/render/GlTarget.h"
#include "app/render/OffscreenTarget.h"
#include "app/render/TextCache.h"
#include "app/window/PaintBudget.h"
#include "content/MapData.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Spline.h"
#include "game/SaveKeys.h"
#include "services/Services.h"
#include "services/save/SaveKey.h"

namespace cr {
namespace {

int LargestMap() {
  const auto& maps = MapData::All();
  int best = 0;
  std::size_t most = 0;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const MapData& m = maps[i];
    const std::size_t n = m.valueGates.size() + m.gems.size() + m.traps.size() + m.jumpPads.size() +
                          m.trapButtons.size() + m.rewardGates.size();
    if (n > most) {
      most = n;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The game on an in-memory store at the largest map's stage, in "GameScene"; with `autopilot` the
// bot steers through it as `--autoplay` does (the camera rolls, gates and gems pass close by).
class Game {
 public:
  explicit Game(bool autopilot = true) {
    Debug::SetEcho(false);
    Screen::width = 720;
    Screen::height = 1280;
    LaunchOptions o;
    o.savePath = ":memory:";
    o.seed = 1;
    o.mute = true;
    std::string error;
    // No app-open ad over the stage: the benchmark measures play.
    if (auto setting = AdsSetting::Parse("appopen", "nofill", error)) o.ads.push_back(*setting);
    launcher_ = std::make_unique<Launcher>(o);
    launcher_->OpenStore(error);
    if (autopilot) launcher_->SetAutopilot(true);
    Relaunch();
  }
  ~Game() {
    loop_.reset();
    launcher_->Shutdown();
  }

  int relaunches() const { return relaunches_; }
  void Relaunch() {
    ++relaunches_;
    Save(Services::save(), kStageNum, LargestMap());  // the bot's Continue moved it on
    launcher_->Launch();
    loop_ = std::make_unique<HeadlessLoop>(*launcher_);
    // The loading scene's frames paint card pictures as the window's do.
    auto tick = [&] {
      const auto start = std::chrono::steady_clock::now();
      loop_->Tick();
      paint_.Paint(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    for (int i = 0; i < 60 * 20 && SceneManager::GetActiveScene().name != "GameScene"; ++i) tick();
    for (int i = 0; i < 60 * 30 && Application::isPaused(); ++i) tick();
    follower_ = nullptr;
    ticksAfterFinish_ = 0;
    if (GameObject* p = Engine::Get().Find("Player")) follower_ = p->GetComponent<SplineFollower>();
  }
  // Back to the start a few seconds after the finish (the ending and the result screen are part of
  // the run), or when the game left the scene.
  void KeepRunning() {
    // A scene load (the bot's Continue) replaced the runner: start over on the largest map.
    if (SceneManager::GetActiveScene().name != "GameScene" || !follower_) {
      Relaunch();
      return;
    }
    if (follower_->follow && !follower_->reachedEnd()) return;
    if (++ticksAfterFinish_ > 60 * 7) Relaunch();
  }
  void Tick(const std::function<void()>& render) { loop_->Tick(render); }
  const PaintBudget& paint() const { return paint_; }
  void Advance(double seconds) { loop_->Run(static_cast<long long>(seconds * 60)); }
  // Plays until the finish and the three seconds of the ending have passed.
  void RunToResultScreen() {
    for (int i = 0; i < 60 * 120 && follower_ && follower_->follow && !follower_->reachedEnd(); ++i) loop_->Tick();
    Advance(4);
  }

 private:
  std::unique_ptr<Launcher> launcher_;
  std::unique_ptr<HeadlessLoop> loop_;
  PaintBudget paint_;
  Ref<SplineFollower> follower_;
  int relaunches_ = -1;
  int ticksAfterFinish_ = 0;
};

void Counters(benchmark::State& state, OffscreenTarget& target) {
  const WorldStats& w = target.frame().world().stats();
  state.counters["triangles"] = w.triangles;
  state.counters["drawCalls"] = w.drawCalls;
  state.counters["renderers"] = w.renderers;
}

// Text: device textures made for it over the run (the glyph atlas's pages and the world's labels),
// the glyphs rasterised, and the lines placed one measure at a time (shaping that is not pairwise).
void TextCounters(benchmark::State& state, TextCache& text) {
  state.counters["textTextures"] = text.texturesMade();
  state.counters["glyphs"] = static_cast<double>(text.atlas().glyphs());
  state.counters["slowTextLines"] = text.slowLines();
}

void Loop(benchmark::State& state, const std::function<void()>& render) {
  Game game;
  std::vector<double> ticks;
  ticks.reserve(3000);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Tick(render);
    // As the window: card pictures not shown yet, in what the tick leaves of a few milliseconds.
    game.paint().Paint(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    game.KeepRunning();
    state.ResumeTiming();
  }
  // The slow ticks matter as much as the mean: a frame over budget is a visible stutter.
  std::sort(ticks.begin(), ticks.end());
  if (!ticks.empty()) {
    state.counters["p99_ms"] = ticks[ticks.size() * 99 / 100];
    state.counters["max_ms"] = ticks.back();
  }
  state.counters["relaunches"] = game.relaunches();
}

void BM_WindowFrameLoop(benchmark::State& state) {
  OffscreenTarget target(720, 1280);
  Loop(state, [&] { target.Render(); });
  Counters(state, target);
  TextCounters(state, target.frame().text());
}
BENCHMARK(BM_WindowFrameLoop)->Name("WindowFrame/Loop")->Unit(benchmark::kMillisecond)->Iterations(3000);

// The same on a surface in the byte order of a window's own (XRGB8888 under X11), as the window
// draws it when its only GL is a CPU rasteriser.
void BM_WindowFrameLoopWindowSurface(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_XRGB8888);
  {
    OffscreenTarget target(surface);
    Loop(state, [&] { target.Render(); });
    Counters(state, target);
  }
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_WindowFrameLoopWindowSurface)
    ->Name("WindowFrame/LoopWindowSurface")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3000);

// The same with the GL device drawing into a framebuffer (on this machine's GL, waited for); needs
// a display with GL (under Xvfb: Mesa's llvmpipe, a CPU rasteriser: a figure of the device's CPU
// side rather than of a phone's GPU). The world goes to the GPU as meshes (worldMeshes: the mesh
// copies of the last picture, worldCalls: its world draws).
void BM_WindowFrameLoopGl(benchmark::State& state) {
  GlTarget target(720, 1280);
  if (!target.ok()) {
    state.SkipWithError(("no GL: " + target.error()).c_str());
    return;
  }
  Loop(state, [&] { target.Render(false); });
  state.counters["glDrawCalls"] = target.drawCalls();
  state.counters["worldMeshes"] = target.frame().world().stats().meshes;
  TextCounters(state, target.frame().text());
}

// The picture alone with the GL device at a busy moment, and its draw calls.
void BM_WindowFrameRenderGl(benchmark::State& state) {
  GlTarget target(720, 1280);
  if (!target.ok()) {
    state.SkipWithError(("no GL: " + target.error()).c_str());
    return;
  }
  Game game;
  game.Advance(6);
  for (auto _ : state) target.Render(false);
  const WorldStats& w = target.frame().world().stats();
  state.counters["glDrawCalls"] = target.drawCalls();
  state.counters["triangles"] = w.triangles;
  state.counters["worldMeshes"] = w.meshes;
  state.counters["worldCalls"] = w.drawCalls;
}
BENCHMARK(BM_WindowFrameRenderGl)->Name("WindowFrame/RenderGl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameLoopGl)->Name("WindowFrame/LoopGl")->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_WindowFrameRender(benchmark::State& state) {
  Game game;
  game.Advance(6);
  OffscreenTarget target(720, 1280);
  for (auto _ : state) target.Render();
  Counters(state, target);
}
BENCHMARK(BM_WindowFrameRender)->Name("WindowFrame/Render")->Unit(benchmark::kMillisecond);

void BM_WindowFrameResult(benchmark::State& state) {
  Game game(false);  // nobody answers the result screen
  game.RunToResultScreen();
  OffscreenTarget target(720, 1280);
  for (auto _ : state) target.Render();
  Counters(state, target);
  state.counters["uiGraphics"] = target.frame().ui().drawn();
  state.counters["uiMerged"] = target.frame().ui().merged();
}
BENCHMARK(BM_WindowFrameResult)->Name("WindowFrame/ResultScreen")->Unit(benchmark::kMillisecond);

// The result screen (more text than the stage) with the GL device, and its draw calls.
void BM_WindowFrameResultGl(benchmark::State& state) {
  GlTarget target(720, 1280);
  if (!target.ok()) {
    state.SkipWithError(("no GL: " + target.error()).c_str());
    return;
  }
  Game game(false);
  game.RunToResultScreen();
  for (auto _ : state) target.Render(false);
  state.counters["glDrawCalls"] = target.drawCalls();
}
BENCHMARK(BM_WindowFrameResultGl)->Name("WindowFrame/ResultScreenGl")->Unit(benchmark::kMillisecond);

void BM_WindowFrameGame(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.Tick({});
    state.PauseTiming();
    game.KeepRunning();
    state.ResumeTiming();
  }
  state.counters["relaunches"] = game.relaunches();
}
BENCHMARK(BM_WindowFrameGame)->Name("WindowFrame/Game")->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace
}  // namespace cr
