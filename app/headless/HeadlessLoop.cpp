#include "app/headless/HeadlessLoop.h"

#include <ostream>

#include <fmt/format.h>

#include "app/Launcher.h"
#include "app/render/Screenshot.h"
#include "engine/scene/Application.h"
#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"

namespace cr {

void HeadlessLoop::Tick(const std::function<void()>& render) {
  launcher_.Tick(kFrameSeconds, render);
  ++ticks_;
}

void HeadlessLoop::Run(long long frames) {
  for (long long i = 0; i < frames; ++i) Tick();
}

int HeadlessLoop::RunGame(const LaunchOptions& options, std::ostream& out) {
  constexpr long long kFramesPerStage = 5 * 60 * 60;  // a stuck bot gives up after five minutes a stage

  Launcher launcher(options);
  std::string error;
  if (!launcher.OpenStore(error)) {
    out << "cardrunner: " << error << "\n";
    return 2;
  }
  launcher.SetAutopilot(true);
  launcher.ReportStages(out, options.stages);
  out << fmt::format("cardrunner headless: seed {}, save {}\n", launcher.seed(), Services::save().Path());

  launcher.Launch();
  HeadlessLoop loop(launcher);
  Subscription scenes = SceneManager::sceneLoaded().Subscribe([&](Scene& s, LoadSceneMode) {
    out << fmt::format("  {:7.2f}s  scene {}\n", loop.seconds(), s.name.empty() ? "(unnamed)" : s.name);
  });
  out << fmt::format("  {:7.2f}s  scene {}\n", 0.0, SceneManager::GetActiveScene().name);

  bool shotTaken = options.screenshot.empty();
  bool shotFailed = false;
  auto maybeShot = [&] {
    if (shotTaken || loop.ticks() < options.screenshotAtFrames) return;
    shotTaken = true;
    std::string why;
    if (SaveScreenshot(options.screenshot, why)) {
      out << fmt::format("  {:7.2f}s  screenshot {}\n", loop.seconds(), options.screenshot);
    } else {
      shotFailed = true;
      out << fmt::format("  {:7.2f}s  screenshot {} failed: {}\n", loop.seconds(), options.screenshot, why);
    }
  };

  int exitCode = 0;
  const long long limit = kFramesPerStage * options.stages;
  while (launcher.autopilotStagesDone() < options.stages && loop.ticks() < limit && !Application::quitRequested()) {
    loop.Tick();
    maybeShot();
  }
  const int done = launcher.autopilotStagesDone();
  out << fmt::format("played {} of {} stages in {:.1f}s of game time\n", done, options.stages, loop.seconds());
  if (done < options.stages) exitCode = 1;
  if (!shotTaken)
    out << fmt::format("no screenshot {}: the run ended at {:.2f}s, before --at\n", options.screenshot, loop.seconds());
  if (!shotTaken || shotFailed) exitCode = 1;

  int warnings = 0, errors = 0;
  std::vector<std::string> problems;
  for (const LogEntry& e : Debug::Since(0)) {
    if (e.level == LogLevel::Info) continue;
    (e.level == LogLevel::Warning ? warnings : errors) += 1;
    if (problems.size() < 10) problems.push_back(fmt::format("    [{}] {}", ToString(e.level), e.text));
  }
  out << fmt::format("log: {} lines, {} warnings, {} errors\n", Debug::LastSeq(), warnings, errors);
  for (const std::string& p : problems) out << p << "\n";
  out << "save store:\n";
  std::string dump = Services::save().Dump();
  for (std::size_t start = 0; start < dump.size();) {
    const std::size_t end = dump.find('\n', start);
    out << "    " << dump.substr(start, end - start) << "\n";
    start = end == std::string::npos ? dump.size() : end + 1;
  }
  scenes.Reset();
  launcher.Shutdown();
  return exitCode;
}

}  // namespace cr
