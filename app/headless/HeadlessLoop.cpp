/*
 * Runs the game without a window, on a fixed time step, and lets the autopilot play a given number
 * of stages. RunGame opens the save store, launches, ticks until the stages are done or the run
 * cannot go on, and then prints the reports, timing, log problems and saved cards. The order at
 * the end matters: saves are finished before the log is counted and the store is printed, and the
 * launcher shuts down last.
 */
#include "app/headless/HeadlessLoop.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>

#include <fmt/format.h>

#include "app/Launcher.h"
#include "app/StagesReport.h"
#include "app/headless/BalanceReport.h"
#include "app/render/Screenshot.h"
#include "content/Catalogue.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/cards/CardManager.h"
#include "game/cards/LevelName.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"

namespace cr {

// The game advances by the same kFrameSeconds each time, however long the tick takes in real time,
// so a run can go much faster than the clock.
void HeadlessLoop::Tick(const std::function<void()>& render) {
  launcher_.Tick(kFrameSeconds, render);
  ++ticks_;
}

void HeadlessLoop::Run(long long frames) {
  for (long long i = 0; i < frames; ++i) Tick();
}

namespace {

// The save store as a reader wants it: one line a key, record lists one record a line.
// A card record as a player counts it: copies per level by the level's name, and the level the
// runner last carried ("★ 1, ★★ 1, ★★★ 1, EPIC 0; carried at ★★★").
std::string CardCounts(const nlohmann::json& record) {
  std::string text;
  const nlohmann::json amounts = record.value("currentCardAmount", nlohmann::json::array());
  for (std::size_t level = 0; level < amounts.size(); ++level)
    text +=
        fmt::format("{}{} {}", text.empty() ? "" : ", ", LevelName(static_cast<int>(level)), SafeDump(amounts[level]));
  if (const auto it = record.find("currentCardLevel"); it != record.end() && it->is_number_integer())
    text += fmt::format("; carried at {}", LevelName(it->get<int>()));
  return text;
}

// `detail` (--verbose): the records' fields as saved, values included.
void PrintSave(std::ostream& out, bool detail) {
  const Catalogue& cat = Catalogue::Get();
  // The dump is read as one entry a line: key, type and value, parted by single spaces.
  const std::string dump = Services::save().Dump();
  out << fmt::format("save store ({}):\n", Services::save().Path());
  for (std::size_t start = 0; start < dump.size();) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    const std::string line = dump.substr(start, end - start);
    start = end + 1;
    // Only the first two spaces split the line, so a value may hold spaces itself: "a json [1, 2]"
    // gives the value "[1, 2]". A line with fewer than two is skipped.
    const std::size_t k = line.find(' '), t = line.find(' ', k + 1);
    if (k == std::string::npos || t == std::string::npos) continue;
    const std::string key = line.substr(0, k), type = line.substr(k + 1, t - k - 1), value = line.substr(t + 1);
    std::string why;
    // Other types become a null value, which fails the array test below and is printed as plain
    // text.
    const nlohmann::json j = type == "json" ? ParseJsonText(value, why) : nlohmann::json();
    if (!j.is_array() || j.empty() || !j[0].is_object()) {
      // A value over 100 characters is cut to 97 plus three dots, so 100 at most.
      out << fmt::format("    {} = {}\n", key, value.size() > 100 ? value.substr(0, 97) + "..." : value);
      continue;
    }
    // Names are matched to records by position; a record beyond the end of the list shows its
    // index, such as [7].
    const auto& names = key == "OpponentCardDB" ? cat.specialLines : cat.playerLines;
    if (detail)
      out << fmt::format("    {}: {} record{}\n", key, j.size(), j.size() == 1 ? "" : "s");
    else
      out << fmt::format("    {} ({} cards), copies at each level:\n", key,
                         key == "OpponentCardDB" ? "the rivals'" : "the player's");
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string name = i < names.size() ? names[i].name : fmt::format("[{}]", i);
      if (!detail) {
        out << fmt::format("      {:<12} {}\n", name, CardCounts(j[i]));
        continue;
      }
      std::string fields;
      for (auto it = j[i].begin(); it != j[i].end(); ++it) {
        std::string v;
        if (it->is_array()) {
          for (const auto& e : *it) v += fmt::format("{}{}", v.empty() ? "" : " ", SafeDump(e));
        } else {
          v = SafeDump(*it);
        }
        fields += fmt::format("{}{} {}", fields.empty() ? "" : ", ", it.key(), v);
      }
      out << fmt::format("      {:<12} {}\n", name, fields);
    }
  }
}

}  // namespace

// Returns 0 when all went well, 2 when the save store cannot be opened, and 1 when stages are
// missing or the screenshot, balance report or saves failed. Failures after the launch do not stop
// the closing reports.
int HeadlessLoop::RunGame(const LaunchOptions& options, std::ostream& out) {
  constexpr long long kFramesPerStage = 5 * 60 * 60;  // a stuck bot gives up after five minutes a stage

  Launcher launcher(options);
  std::string error;
  if (!launcher.OpenStore(error)) {
    // On stderr, where errors go; in the report too when it is not stdout (tests).
    std::cerr << "cardrunner: " << error << "\n";
    if (&out != &std::cout) out << "cardrunner: " << error << "\n";
    return 2;
  }
  launcher.SetAutopilot(true);
  HeadlessLoop loop(launcher);
  StagesReport& report = launcher.ReportStages(out, options.stages, [&loop] { return loop.seconds(); });
  report.SetDetail(options.verbose);
  out << fmt::format("cardrunner headless: {} stage{}, seed {}, save {}\n", options.stages,
                     options.stages == 1 ? "" : "s", launcher.seed(), Services::save().Path());

  // --report: the balance report hears the run from its first frame.
  std::unique_ptr<BalanceReport> balance;
  if (!options.reportDir.empty())
    balance = std::make_unique<BalanceReport>(BalanceReport::Settings{launcher.seed(), options.bot, options.stages});
  launcher.Launch();
  // --verbose: scenes as they load, until the last stage is reported (the Continue after it loads
  // one more).
  Subscription scenes = SceneManager::sceneLoaded().Subscribe([&](Scene& s, LoadSceneMode) {
    // --start-level: the saved records are read by now, the card not shown yet (that is Start's).
    if (options.startLevel >= 0 && s.name == "GameScene")
      if (CardManager* cards = CardManager::Instance())
        for (CardDB& line : cards->cardDBs) line.currentCardLevel = options.startLevel;
    if (report.detail() && !report.complete())
      out << fmt::format("  {:7.1f}s  {}\n", loop.seconds(), s.name.empty() ? "(unnamed)" : s.name);
  });
  // The subscription above begins after Launch, so the scene that is already active is printed by
  // hand.
  if (report.detail()) out << fmt::format("  {:7.1f}s  {}\n", 0.0, SceneManager::GetActiveScene().name);

  // With no screenshot asked for, it counts as taken, which also silences the check after the
  // loop.
  bool shotTaken = options.screenshot.empty();
  bool shotFailed = false;
  auto maybeShot = [&] {
    if (shotTaken || loop.ticks() < options.screenshotAtFrames) return;
    // Set before the attempt, so a failed screenshot is reported once and not tried again on later
    // ticks.
    shotTaken = true;
    std::string why;
    if (SaveScreenshot(options.screenshot, why)) {
      out << fmt::format("  {:7.1f}s  screenshot {}\n", loop.seconds(), options.screenshot);
    } else {
      shotFailed = true;
      out << fmt::format("  {:7.1f}s  screenshot {} failed: {}\n", loop.seconds(), options.screenshot, why);
    }
  };

  // --fps: the wall time of each tick, summed up at the end.
  double tickWall = 0, worstTick = 0;
  double pausedSeconds = 0;
  auto tick = [&] {
    // Read before the tick, which may itself open or close an ad: this says whether the step about
    // to run is held.
    const bool paused = Application::isPaused();
    const auto start = std::chrono::steady_clock::now();
    loop.Tick();
    // Only the game's tick is timed; the balance report and the screenshot come after the clock is
    // read.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tickWall += took;
    worstTick = std::max(worstTick, took);
    if (paused) pausedSeconds += kFrameSeconds;
    if (balance) balance->Tick(loop.seconds(), paused);
    maybeShot();
  };

  int exitCode = 0;
  // One budget for the whole run: 3 stages get 3 * 18,000 = 54,000 ticks, and ticks a quick stage
  // leaves over serve the later ones.
  const long long limit = kFramesPerStage * options.stages;
  // A stage that cannot finish (the network switched off for the run) ends the run at once: the
  // report says why.
  while (launcher.autopilotStagesDone() < options.stages && loop.ticks() < limit && !Application::quitRequested() &&
         report.CannotFinish().empty())
    tick();
  if (launcher.autopilotStagesDone() < options.stages) exitCode = 1;
  // The handler refers to locals of this function, and scene lines are no longer wanted once the
  // run is over.
  scenes.Reset();
  if (!shotTaken)
    out << fmt::format("  {:7.1f}s  no screenshot {}: the run ended before --at\n", loop.seconds(), options.screenshot);
  if (!shotTaken || shotFailed) exitCode = 1;
  report.Finish(pausedSeconds);
  if (balance) {
    std::string why;
    // Closes the last stage at the loop's final time. A failure here costs the exit code, but the
    // rest of the output still follows.
    if (!balance->Write(options.reportDir, loop.seconds(), why)) {
      std::cerr << "cardrunner: --report: " << why << "\n";
      if (&out != &std::cout) out << "cardrunner: --report: " << why << "\n";
      exitCode = 1;
    }
  }
  // At least one tick is needed for the average. 18,000 ticks in 3.6 s come to 200 us each and
  // 5,000 ticks a second.
  if (options.fps && loop.ticks() > 0) {
    out << fmt::format("  ticks: {} in {:.3f}s, {:.1f} us a tick on average, {:.1f} us the slowest: {:.0f} ticks a second\n",
                       loop.ticks(), tickWall, tickWall / static_cast<double>(loop.ticks()) * 1e6, worstTick * 1e6,
                       tickWall > 0 ? static_cast<double>(loop.ticks()) / tickWall : 0);
  }

  std::string unsaved;
  // Done before the log is read, so problems logged while saving are counted below.
  if (!Launcher::FinishSaves(unsaved)) {
    std::cerr << "cardrunner: " << unsaved << "\n";
    if (&out != &std::cout) out << "cardrunner: " << unsaved << "\n";
    exitCode = 1;
  }

  Debug::Flush();
  int warnings = 0, errors = 0;
  std::vector<std::string> problems;
  for (const LogEntry& e : Debug::Since(0)) {
    if (e.level == LogLevel::Info) continue;
    (e.level == LogLevel::Warning ? warnings : errors) += 1;
    const std::string line = fmt::format("    [{}] {}", ToString(e.level), e.text);
    // Repeats raise the counts but are listed once, and the list stops at ten. With 50 equal
    // warnings the total says 50 and one line is shown.
    if (problems.size() < 10 && std::find(problems.begin(), problems.end(), line) == problems.end())
      problems.push_back(line);
  }
  out << fmt::format("  log: {} lines, {} warning{}, {} error{}{}\n", Debug::LastSeq(), warnings,
                     warnings == 1 ? "" : "s", errors, errors == 1 ? "" : "s",
                     problems.empty() ? "" : " (the first distinct ones below)");
  for (const std::string& p : problems) out << p << "\n";
  // Printed while the launcher is still up, since it reads the store through Services.
  PrintSave(out, options.verbose);
  launcher.Shutdown();
  return exitCode;
}

}  // namespace cr
