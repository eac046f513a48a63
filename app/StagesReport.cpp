#include "app/StagesReport.h"

#include <map>
#include <numeric>
#include <ostream>

#include <fmt/format.h>

#include "content/Catalogue.h"
#include "engine/scene/Engine.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MapSpawner.h"
#include "game/flow/UIManager.h"
#include "game/trade/TradeManager.h"

namespace cr {
namespace {

bool OnScreen(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

std::string LineName(int line) {
  const auto& lines = Catalogue::Get().playerLines;
  return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)].name : "?";
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

}  // namespace

StagesReport::StagesReport(std::ostream& out, int stages, std::function<double()> clock)
    : out_(out), target_(stages), clock_(std::move(clock)) {}

std::string StagesReport::ScreenName(bool top) { return top ? "level 2+ screen" : "level 0-1 screen"; }

void StagesReport::Observe() {
  if (finished_ || complete()) return;
  const double now = clock_();
  if (ObserveTrade(now)) return;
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
  const bool top = OnScreen(ui->EngindUI);
  if (!top && !OnScreen(ui->EndingUITwo)) return;

  reported_ = true;
  Stage s;
  s.stage = gm->StageNum + 1;
  s.lineName = LineName(gm->imageNum);
  if (GameObject* spawner = Engine::Get().FindIncludingInactive("MapSpawner")) {
    if (auto* ms = spawner->GetComponent<MapSpawner>(); ms && !ms->Maps.empty()) {
      s.maps = static_cast<int>(ms->Maps.size());
      s.map = gm->StageNum % s.maps + 1;
    }
  }
  if (gm->CurrentMap) s.mapName = gm->CurrentMap->name;
  const auto& lines = gm->cardManager->cardDBs;
  if (gm->imageNum >= 0 && gm->imageNum < static_cast<int>(lines.size())) {
    const std::size_t i = static_cast<std::size_t>(gm->imageNum);
    s.level = lines[i].currentCardLevel;
    s.copies = Sum(lines[i].currentCardAmount) - (i < amountsAtStart_.size() ? Sum(amountsAtStart_[i]) : 0);
  }
  s.screen = ScreenName(top);
  s.gameSeconds = now - gameStart_;
  s.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart_).count();
  done_.push_back(s);
  Print(s);
  if (complete()) {
    endGame_ = now;
    endWall_ = Clock::now();
  }
}

bool StagesReport::ObserveTrade(double now) {
  TradeManager* tm = TradeManager::Instance();
  if (tm != tradeOwner_.get() || (tradeOpen_ && !tradeOwner_)) {
    // The trade scene has gone (or another began): the one followed so far is over.
    if (tradeOpen_) EndTrade();
    tradeOwner_ = tm;
    if (tm) {
      tradeOpen_ = true;
      trade_ = Trade{};
      trade_.stage = tm->StageNum + 1;
      scamIndex_ = -1;
      tradeGameStart_ = now;
      tradeWallStart_ = Clock::now();
    }
  }
  if (!tm) return false;
  if (tm->isPlayerScam && scamIndex_ < 0) scamIndex_ = static_cast<int>(tm->PlayerTradingCard.size()) - 1;
  trade_.given = trade_.givenValue = 0;
  for (std::size_t i = 0; i < tm->PlayerTradingCard.size(); ++i) {
    if (static_cast<int>(i) == scamIndex_) continue;
    ++trade_.given;
    trade_.givenValue += tm->PlayerTradingCard[i].cost;
  }
  trade_.playerScam = tm->isPlayerScam;
  trade_.rivalScam = static_cast<bool>(tm->EnemyScamCard);
  // A completed trade has the last word, even after a Deny on a crowded table.
  if (OnScreen(tm->EndingUI)) {
    trade_.ended = "a deal";
    trade_.won = static_cast<int>(tm->OpponentTradingCard.size());
    trade_.wonValue = 0;
    for (const TradingCard& c : tm->OpponentTradingCard) trade_.wonValue += c.cost;
  } else if (UIManager* ui = UIManager::Instance(); trade_.ended.empty() && ui && OnScreen(ui->tradeEndingUI)) {
    trade_.ended = tm->enemyState == TradeState::Deny ? "denied by the rival" : "denied by the player";
  }
  trade_.gameSeconds = now - tradeGameStart_;
  trade_.wallSeconds = std::chrono::duration<double>(Clock::now() - tradeWallStart_).count();
  return true;
}

void StagesReport::EndTrade() {
  if (trade_.ended.empty()) trade_.ended = "not finished";
  trades_.push_back(trade_);
  Print(trade_);
  trade_ = Trade{};
  tradeOpen_ = false;
}

void StagesReport::Print(const Trade& t) const {
  const double speed = t.wallSeconds > 0 ? t.gameSeconds / t.wallSeconds : 0;
  std::string scams;
  if (t.playerScam) scams += ", the player's scam card";
  if (t.rivalScam) scams += ", the rival's scam card";
  out_ << fmt::format(
      "  {:7.1f}s  Trade before stage {}: gave {} card{} ({}), won {} ({}), {}{}  [{:.1f}s of game in {:.2f} ms, "
      "{:.0f}x]\n",
      clock_(), t.stage, t.given, t.given == 1 ? "" : "s", t.givenValue, t.won, t.wonValue, t.ended, scams,
      t.gameSeconds, t.wallSeconds * 1000, speed);
  out_.flush();
}

void StagesReport::Print(const Stage& s) const {
  const double speed = s.wallSeconds > 0 ? s.gameSeconds / s.wallSeconds : 0;
  out_ << fmt::format("  {:7.1f}s  Stage {} done: map {} of {} ({}), {}'s card, level {} reached, {} cop{} earned, "
                      "{}  [{:.1f}s of game in {:.2f} ms, {:.0f}x]\n",
                      clock_(), s.stage, s.map, s.maps, s.mapName.empty() ? "?" : s.mapName, s.lineName, s.level,
                      s.copies, s.copies == 1 ? "y" : "ies", s.screen, s.gameSeconds, s.wallSeconds * 1000, speed);
  out_.flush();
}

void StagesReport::Finish(double pausedSeconds) {
  if (finished_) return;
  finished_ = true;
  // The run may stop between a stage's start and its result screen (the bot got stuck): say where
  // that stage stood, without the copies still to come.
  if (tradeOpen_ && !complete()) EndTrade();
  if (GameManager* gm = stageOwner_.get(); gm && !reported_ && !complete() && gm->cardManager) {
    const auto& lines = gm->cardManager->cardDBs;
    const int level = gm->imageNum >= 0 && gm->imageNum < static_cast<int>(lines.size())
                          ? lines[static_cast<std::size_t>(gm->imageNum)].currentCardLevel
                          : 0;
    out_ << fmt::format("  {:7.1f}s  Stage {} stopped before its result screen: {}'s card at level {}\n", clock_(),
                        gm->StageNum + 1, LineName(gm->imageNum), level);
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
  // The run as far as its last stage's result screen (the bot's tap on Continue after it is not
  // part of what was asked for).
  const double runGame = complete() ? endGame_ : clock_();
  const double runWall = std::chrono::duration<double>((complete() ? endWall_ : Clock::now()) - runWallStart_).count();
  out_ << fmt::format("summary: played {} of {} stages in {:.1f}s of game time", n, target_, runGame);
  if (pausedSeconds > 0) out_ << fmt::format(" ({:.1f}s of it under full-screen ads)", pausedSeconds);
  out_ << fmt::format(", computed in {:.3f}s: {:.0f}x real time\n", runWall, runWall > 0 ? runGame / runWall : 0);
  if (n > 0) {
    out_ << fmt::format("  a stage: {:.1f}s of game time (ending included) in {:.2f} ms: {:.0f}x real time\n", game / n,
                        wall * 1000 / n, wall > 0 ? game / wall : 0);
    std::string spread;
    for (const auto& [level, count] : levels)
      spread += fmt::format("{}level {}: {} stage{}", spread.empty() ? "" : ", ", level, count, count == 1 ? "" : "s");
    out_ << fmt::format("  levels reached: {}; copies earned: {}\n", spread, copies);
  }
  if (!trades_.empty()) {
    int given = 0, won = 0;
    std::map<std::string, int> ends;
    for (const Trade& t : trades_) {
      given += t.given;
      won += t.won;
      ends[t.ended] += 1;
    }
    std::string how;
    for (const auto& [end, count] : ends) how += fmt::format("{}{}: {}", how.empty() ? "" : ", ", end, count);
    out_ << fmt::format("  trades: {} ({}): cards given {}, cards won {}\n", trades_.size(), how, given, won);
  }
  out_.flush();
}

}  // namespace cr
