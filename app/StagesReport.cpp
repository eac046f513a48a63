/*
 * Turns one look per frame at the live game into a text line per stage and per trade, then a
 * closing summary. Observe() first offers the frame to ObserveTrade(); with no trade controller
 * present it follows the stage, taking a snapshot when a new GameManager appears and reporting
 * when a result screen shows. Both paths fill a record, add it to totals_, print it through Line()
 * and hand it to the listener if one is set. Finish() closes what is still open and prints from
 * totals_; after it Observe() does nothing.
 */
#include "app/StagesReport.h"

#include <numeric>
#include <ostream>

#include <fmt/format.h>

#include "app/ServiceDialogs.h"
#include "content/Catalogue.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/cards/CardManager.h"
#include "game/cards/LevelName.h"
#include "game/flow/GameManager.h"
#include "game/flow/MapSpawner.h"
#include "game/flow/UIManager.h"
#include "game/trade/TradeManager.h"
#include "services/network/Reachability.h"

namespace cr {
namespace {

bool OnScreen(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

// An index outside the catalogue's player lines gives "?", so a report line can still be printed.
std::string LineName(int line) {
  const auto& lines = Catalogue::Get().playerLines;
  return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)].name : "?";
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

// One card worth 5 reads "1 card (worth 5)"; with no cards the value is left out and the text is
// just "nothing".
std::string Cards(int n, int value) {
  return n == 0 ? "nothing" : fmt::format("{} card{} (worth {})", n, n == 1 ? "" : "s", value);
}

// The game stands in its stage with the runner held by the network watcher.
bool RunnerWaitsForNetwork() {
  return SceneManager::GetActiveScene().name == "GameScene" &&
         Application::internetReachability() == NetworkReachability::NotReachable;
}

}  // namespace

void StagesReport::Totals::Add(const Stage& s) {
  ++stages;
  gameSeconds += s.gameSeconds;
  wallSeconds += s.wallSeconds;
  copies += s.copies;
  // A level met for the first time enters the map at zero, so this makes it 1.
  levels[s.level] += 1;
}

void StagesReport::Totals::Add(const Trade& t) {
  ++trades;
  given += t.given;
  won += t.won;
  ends[t.ended] += 1;
}

// `out` is held by reference and must outlive the report. The run's wall time also starts at
// construction, through the initialiser of runWallStart_, so time spent before the first frame
// counts towards it.
StagesReport::StagesReport(std::ostream& out, int stages, std::function<double()> clock)
    : out_(out), target_(stages), clock_(std::move(clock)) {}

std::string StagesReport::ScreenName(bool top) {
  return top ? "the \u2605\u2605\u2605 result screen" : "the \u2605/\u2605\u2605 result screen";
}

void StagesReport::Observe() {
  // Reaching the target ends the watching of trades as well as stages, so a trade begun after the
  // last stage gets no line.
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
    // Every line is kept, not just the one being played, because imageNum is read only at the
    // result screen. The snapshot has the same order as cardDBs, so the same index serves both.
    for (const CardDB& line : gm->cardManager->cardDBs) amountsAtStart_.push_back(line.currentCardAmount);
    gameStart_ = now;
    wallStart_ = Clock::now();
    return;
  }
  if (reported_) return;
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // EngindUI is asked first, so it decides if both screens are active.
  const bool top = OnScreen(ui->EngindUI);
  if (!top && !OnScreen(ui->EndingUITwo)) return;

  // A result screen can stay up for many frames; the flag keeps it to one line, until another
  // GameManager clears it.
  reported_ = true;
  Stage s;
  s.stage = gm->StageNum + 1;
  s.lineName = LineName(gm->imageNum);
  if (GameObject* spawner = Engine::Get().FindIncludingInactive("MapSpawner")) {
    if (auto* ms = spawner->GetComponent<MapSpawner>(); ms && !ms->Maps.empty()) {
      s.maps = static_cast<int>(ms->Maps.size());
      // The maps repeat in a cycle: with 5 maps, StageNum 7 gives 7 % 5 + 1 = map 3. The check for
      // an empty list above keeps the divisor from being zero.
      s.map = gm->StageNum % s.maps + 1;
    }
  }
  if (gm->CurrentMap) s.mapName = gm->CurrentMap->name;
  const auto& lines = gm->cardManager->cardDBs;
  if (gm->imageNum >= 0 && gm->imageNum < static_cast<int>(lines.size())) {
    const std::size_t i = static_cast<std::size_t>(gm->imageNum);
    s.level = lines[i].currentCardLevel;
    // Copies are the growth of the line's total since the stage began: amounts 3 and 1 at the
    // start and 5 and 2 now give 7 - 4 = 3. A line missing from the snapshot counts from zero.
    s.copies = Sum(lines[i].currentCardAmount) - (i < amountsAtStart_.size() ? Sum(amountsAtStart_[i]) : 0);
  }
  s.topScreen = top;
  s.at = now;
  s.gameSeconds = now - gameStart_;
  s.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart_).count();
  totals_.Add(s);
  out_ << Line(s) << "\n";
  out_.flush();
  if (onStage_) onStage_(s);
  // complete() compares the stage count in totals_, so this test has to follow the Add() above.
  // The end times are frozen here for Finish(), which may be called later.
  if (complete()) {
    endGame_ = now;
    endWall_ = Clock::now();
  }
}

bool StagesReport::ObserveTrade(double now) {
  TradeManager* tm = TradeManager::Instance();
  // With the old controller gone and no new one, both pointers can be null and compare equal; the
  // second test then still finds the open trade and lets it be reported.
  if (tm != tradeOwner_.get() || (tradeOpen_ && !tradeOwner_)) {
    // The trade scene has gone (or another began): the one followed so far is over.
    if (tradeOpen_) EndTrade();
    // Stored even when null, so the following frames without a trade see no change.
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
  // The card last in the list when the scam is first noticed is taken as the scam card. With three
  // cards on the table the index is 2, and it is kept while more cards follow. An empty list
  // leaves -1, so the next frame tries again.
  if (tm->isPlayerScam && scamIndex_ < 0) scamIndex_ = static_cast<int>(tm->PlayerTradingCard.size()) - 1;
  // The table is counted afresh each frame, so cards added or taken back never count twice.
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
    // Only the first denial is recorded: once `ended` has a text, a later change of enemyState
    // cannot change who denied.
    trade_.ended = tm->enemyState == TradeState::Deny ? "denied by the rival" : "denied by the player";
  }
  // Refreshed every frame, because the trade's line is printed only after its controller has gone;
  // it then carries the time of the last frame that saw it.
  trade_.at = now;
  trade_.gameSeconds = now - tradeGameStart_;
  trade_.wallSeconds = std::chrono::duration<double>(Clock::now() - tradeWallStart_).count();
  return true;
}

void StagesReport::EndTrade() {
  if (trade_.ended.empty()) trade_.ended = "not finished";
  totals_.Add(trade_);
  out_ << Line(trade_) << "\n";
  out_.flush();
  if (onTrade_) onTrade_(trade_);
  // Clearing the record and the flag keeps Finish() from reporting the same trade again.
  trade_ = Trade{};
  tradeOpen_ = false;
}

std::string StagesReport::Line(const Trade& t) const {
  std::string scams;
  if (t.playerScam) scams += "; the player threw the scam card";
  if (t.rivalScam) scams += "; the rival threw its scam card";
  // Only a deal hands the rival's cards over.
  const std::string won = t.ended == "a deal" ? fmt::format(", won {}", Cards(t.won, t.wonValue)) : std::string();
  const std::string text =
      fmt::format("Trade before stage {}: {}, gave {}{}{}", t.stage, t.ended, Cards(t.given, t.givenValue), won, scams);
  if (!detail_) return "  " + text;
  // Game seconds over wall seconds: 30 s computed in 15 ms is 2000x. No measured wall time gives 0
  // instead of a division by zero.
  const double speed = t.wallSeconds > 0 ? t.gameSeconds / t.wallSeconds : 0;
  return fmt::format("  {:7.1f}s  {}  [{:.1f}s of game in {:.2f} ms, {:.0f}x]", t.at, text, t.gameSeconds,
                     t.wallSeconds * 1000, speed);
}

std::string StagesReport::Line(const Stage& s) const {
  const std::string text = fmt::format("Stage {} cleared with {}'s card at {}, +{} cop{}", s.stage, s.lineName,
                                       LevelName(s.level), s.copies, s.copies == 1 ? "y" : "ies");
  if (!detail_) return "  " + text;
  const double speed = s.wallSeconds > 0 ? s.gameSeconds / s.wallSeconds : 0;
  return fmt::format("  {:7.1f}s  {}: map {} of {} ({}), {}  [{:.1f}s of game in {:.2f} ms, {:.0f}x]", s.at, text,
                     s.map, s.maps, s.mapName.empty() ? "?" : s.mapName, ScreenName(s.topScreen), s.gameSeconds,
                     s.wallSeconds * 1000, speed);
}

std::string StagesReport::CannotFinish() const {
  // There is a verdict only between a stage's start and its result screen. An override that is not
  // set differs from one set to false, so it yields no reason here.
  if (finished_ || complete() || !stageOwner_ || reported_) return {};
  // Only a network switched off for the run stays off: the machine's may come back.
  if (Reachability::override() == std::optional<bool>(false) && RunnerWaitsForNetwork())
    return "the network is off: the runner waits for it (the run was started with --offline)";
  return {};
}

// The causes are tried from the most definite to the least, and the first that holds is the one
// given; the last text is for when none does.
std::string StagesReport::WhyNotFinished() const {
  if (std::string why = CannotFinish(); !why.empty()) return why;
  if (RunnerWaitsForNetwork()) return "the network is off: the runner waits for it (this machine has no network)";
  if (Application::isPaused()) return "the game stayed paused (a full-screen ad that did not close)";
  if (const std::optional<ServiceDialog> d = ServiceDialogs::Current())
    return fmt::format("the {} stayed up: nothing answered it", d->name);
  return "the autopilot did not reach the result screen in the time a stage is given";
}

void StagesReport::Finish(double pausedSeconds) {
  if (finished_) return;
  // The run may stop between a stage's start and its result screen: say why, and where that stage
  // stood, without the copies still to come.
  if (tradeOpen_ && !complete()) EndTrade();
  if (GameManager* gm = stageOwner_.get(); gm && !reported_ && !complete() && gm->cardManager) {
    const auto& lines = gm->cardManager->cardDBs;
    const int level = gm->imageNum >= 0 && gm->imageNum < static_cast<int>(lines.size())
                          ? lines[static_cast<std::size_t>(gm->imageNum)].currentCardLevel
                          : 0;
    // Asked before finished_ is set, since CannotFinish() returns an empty text afterwards.
    const std::string why = WhyNotFinished();
    if (detail_) out_ << fmt::format("  {:7.1f}s", clock_());
    out_ << fmt::format("  Stage {} not finished: {}. {}'s card stood at {}.\n", gm->StageNum + 1, why,
                        LineName(gm->imageNum), LevelName(level));
  }
  finished_ = true;
  const Totals& t = totals_;
  // The run as far as its last stage's result screen (the bot's tap on Continue after it is not
  // part of what was asked for).
  const double runGame = complete() ? endGame_ : clock_();
  // Both times stop at the same point, so their ratio is meaningful: the last stage's report when
  // the target was met, otherwise now.
  const double runWall = std::chrono::duration<double>((complete() ? endWall_ : Clock::now()) - runWallStart_).count();
  out_ << fmt::format("summary: played {} of {} stages in {:.1f}s of game time", t.stages, target_, runGame);
  // The paused time is already part of runGame and is only pointed out, not taken off.
  if (pausedSeconds > 0) out_ << fmt::format(" ({:.1f}s of it under full-screen ads)", pausedSeconds);
  out_ << fmt::format(", computed in {:.3f}s: {:.0f}x real time\n", runWall, runWall > 0 ? runGame / runWall : 0);
  // Guards the averages below against division by zero: 90 s over 3 stages prints as 30.0s.
  if (t.stages > 0) {
    if (detail_) {
      out_ << fmt::format("  a stage: {:.1f}s of game time (ending included) in {:.2f} ms: {:.0f}x real time\n",
                          t.gameSeconds / t.stages, t.wallSeconds * 1000 / t.stages,
                          t.wallSeconds > 0 ? t.gameSeconds / t.wallSeconds : 0);
    }
    // The map is sorted by level, so the levels are listed from lowest to highest.
    std::string spread;
    for (const auto& [level, count] : t.levels)
      spread +=
          fmt::format("{}{} on {} stage{}", spread.empty() ? "" : ", ", LevelName(level), count, count == 1 ? "" : "s");
    out_ << fmt::format("  cards reached {}; copies earned: {}\n", spread, t.copies);
  }
  if (t.trades > 0) {
    std::string how;
    for (const auto& [end, count] : t.ends) how += fmt::format("{}{}: {}", how.empty() ? "" : ", ", end, count);
    out_ << fmt::format("  trades: {} ({}): cards given {}, cards won {}\n", t.trades, how, t.given, t.won);
  }
  out_.flush();
}

}  // namespace cr
