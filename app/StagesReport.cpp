#include "app/StagesReport.h"

#include <ostream>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "content/Catalogue.h"
#include "engine/scene/Engine.h"
#include "engine/core/Time.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MapSpawner.h"
#include "game/flow/UIManager.h"

namespace cr {
namespace {

bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

std::string LineName(int line) {
  const auto& lines = Catalogue::Get().playerLines;
  return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)].name : "?";
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

}  // namespace

StagesReport::StagesReport(std::ostream& out, int stages) : out_(out), target_(stages) {}

void StagesReport::Observe() {
  if (finished_) return;
  const double now = Time::realtimeSinceStartup;
  if (runGameStart_ < 0) {
    runGameStart_ = now;
    runWallStart_ = Clock::now();
  }
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->cardManager) return;

  if (stageOwner_.get() != gm) {
    // A new load of the game scene: a stage begins (its records were just read from the store).
    stageOwner_ = gm;
    reported_ = false;
    amountsAtStart_.clear();
    for (const CardDB& line : gm->cardManager->cardDBs) amountsAtStart_.push_back(line.currentCardAmount);
    gameStart_ = now;
    wallStart_ = Clock::now();
    return;
  }
  if (reported_) return;
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  const bool top = Shown(ui->EngindUI);
  if (!top && !Shown(ui->EndingUITwo)) return;

  reported_ = true;
  Stage s;
  s.stage = gm->StageNum;
  s.line = gm->imageNum;
  s.lineName = LineName(s.line);
  if (GameObject* spawner = Engine::Get().FindIncludingInactive("MapSpawner")) {
    if (auto* ms = spawner->GetComponent<MapSpawner>(); ms && !ms->Maps.empty())
      s.map = s.stage % static_cast<int>(ms->Maps.size());
  }
  if (gm->CurrentMap) s.mapName = gm->CurrentMap->name;
  const auto& lines = gm->cardManager->cardDBs;
  if (s.line >= 0 && s.line < static_cast<int>(lines.size())) {
    const CardDB& line = lines[static_cast<std::size_t>(s.line)];
    s.level = line.currentCardLevel;
    const std::size_t i = static_cast<std::size_t>(s.line);
    s.copies = Sum(line.currentCardAmount) - (i < amountsAtStart_.size() ? Sum(amountsAtStart_[i]) : 0);
  }
  s.screen = top ? "EngindUI" : "EndingUITwo";
  s.gameSeconds = now - gameStart_;
  s.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart_).count();
  done_.push_back(s);
  Print(s);
  if (static_cast<int>(done_.size()) >= target_) Finish();
}

void StagesReport::Print(const Stage& s) const {
  const double speed = s.wallSeconds > 0 ? s.gameSeconds / s.wallSeconds : 0;
  out_ << fmt::format(
      "stage {:>3}  map {} ({})  line {} ({})  level {}  copies +{}  {:<11}  game {:5.1f}s  wall {:7.2f}ms  "
      "{:>6.0f}x\n",
      s.stage, s.map, s.mapName.empty() ? "?" : s.mapName, s.line, s.lineName, s.level, s.copies, s.screen,
      s.gameSeconds, s.wallSeconds * 1000, speed);
  out_.flush();
}

void StagesReport::Finish() {
  if (finished_) return;
  finished_ = true;
  // The run may stop between a stage's start and its result screen (the bot got stuck, or the
  // window closed): say where that stage stood, without the copies still to come.
  if (GameManager* gm = stageOwner_.get(); gm && !reported_ && gm->cardManager) {
    const auto& lines = gm->cardManager->cardDBs;
    const int level = gm->imageNum >= 0 && gm->imageNum < static_cast<int>(lines.size())
                          ? lines[static_cast<std::size_t>(gm->imageNum)].currentCardLevel
                          : 0;
    out_ << fmt::format("stage {:>3}  line {} ({})  level {} so far  (the run stopped before its result screen)\n",
                        gm->StageNum, gm->imageNum, LineName(gm->imageNum), level);
  }
  const int n = static_cast<int>(done_.size());
  double game = 0, wall = 0;
  int copies = 0;
  std::map<int, int> levels;
  for (const Stage& s : done_) {
    game += s.gameSeconds;
    wall += s.wallSeconds;
    copies += s.copies;
    levels[s.level] += 1;
  }
  out_ << fmt::format("stages report: {} of {} stages\n", n, target_);
  if (n > 0) {
    out_ << fmt::format(
        "  stages:    game {:.1f}s ({:.1f}s a stage, ending included), wall {:.1f}ms ({:.2f}ms a stage): {:.0f}x real "
        "time\n",
        game, game / n, wall * 1000, wall * 1000 / n, wall > 0 ? game / wall : 0);
  }
  if (runGameStart_ >= 0) {
    const double runGame = Time::realtimeSinceStartup - runGameStart_;
    const double runWall = std::chrono::duration<double>(Clock::now() - runWallStart_).count();
    out_ << fmt::format(
        "  whole run: game {:.1f}s, wall {:.1f}ms (loading, trading and result screens included; ads pause the game "
        "clock): {:.0f}x\n",
        runGame, runWall * 1000, runWall > 0 ? runGame / runWall : 0);
  }
  std::string spread;
  for (const auto& [level, count] : levels) spread += fmt::format(" level {}: {}", level, count);
  out_ << fmt::format("  copies earned {};{}\n", copies, spread.empty() ? " no stage finished" : spread);
  out_.flush();
}

}  // namespace cr
