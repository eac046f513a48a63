/*
 * Turns a run into rows of stages, trades and album snapshots, then writes them as three CSV files
 * and a JSON summary. Data comes in two ways: the game's events add to the newest stage or trade
 * row, while Tick polls the game's managers to decide when a row begins and ends and to charge
 * time to it. Events carry no stage number, so Tick has to open a row before an event can land in
 * it. Write closes what is still open, and the text builders only read the collected rows.
 */
#include "app/headless/BalanceReport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/Catalogue.h"
#include "engine/scene/Engine.h"
#include "game/cards/CardManager.h"
#include "game/collection/GachaScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/MapSpawner.h"
#include "game/trade/TradeManager.h"

namespace cr {
namespace {

// Indexed by FormatIndex and used for both the CSV headers and the JSON keys: the order has to
// match the cases there, or ads are counted under the wrong name.
constexpr std::array<const char*, BalanceReport::kFormats> kFormatNames = {"appopen", "banner", "interstitial",
                                                                           "rewarded", "rewardedinterstitial"};

// The slot of a format in Stage::ads. Spelling the cases out keeps the slots independent of the
// enum's own numbering.
int FormatIndex(AdFormat f) {
  switch (f) {
    case AdFormat::AppOpen: return 0;
    case AdFormat::Banner: return 1;
    case AdFormat::Interstitial: return 2;
    case AdFormat::Rewarded: return 3;
    case AdFormat::RewardedInterstitial: return 4;
  }
  return 0;
}

std::string PlayerLineName(int line) {
  const auto& lines = Catalogue::Get().playerLines;
  return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)].name : "?";
}

// A text field as a spreadsheet reads it: quoted when it holds a comma, a quote or a line break.
std::string Field(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  // Inner quotes are doubled and the whole is wrapped: a,"b" becomes "a,""b""".
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// fmt writes a decimal point whatever the locale, which keeps the comma free as the separator.
std::string Seconds(double s) { return fmt::format("{:.3f}", s); }

template <typename T>
int Total(const T& v) {
  return std::accumulate(v.begin(), v.end(), 0);
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  // Binary mode keeps the line ends as a bare \n on Windows too.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing first flushes the buffer, so a full disk shows in the stream state tested below.
  out.close();
  if (!out) {
    error = fmt::format("cannot write {}", path.string());
    return false;
  }
  return true;
}

}  // namespace

BalanceReport::BalanceReport(Settings settings) : settings_(settings) { RunEvents::SetObserver(this); }

BalanceReport::~BalanceReport() {
  // Another observer may hold the slot by now, and it must stay; clearing the own entry keeps
  // events from reaching a destroyed report.
  if (RunEvents::observer() == this) RunEvents::SetObserver(nullptr);
}

// Works in a fixed order: ad time, then a trade's start or end, then a change of stage. The time
// that just passed is thus charged to the row that was open meanwhile, before a new row can take
// its place.
void BalanceReport::Tick(double now, bool paused) {
  const double dt = std::max(0.0, now - now_);
  now_ = now;
  // A full-screen ad held the tick that just passed.
  if (paused) {
    adsTotal_ += dt;
    if (Stage* s = current(); s && stageOpen_) s->adsS += dt;
  }
  // Only the appearance and disappearance of the manager count. inTrade_ remembers the last state,
  // so a trade gets one row however many ticks it lasts.
  TradeManager* tm = TradeManager::Instance();
  if (tm && !inTrade_) {
    inTrade_ = tradeOpen_ = true;
    tradeStart_ = now;
    trades_.push_back(Trade{});
    trades_.back().stage = tm->StageNum + 1;
  } else if (!tm && inTrade_) {
    inTrade_ = tradeOpen_ = false;
    // Runs from the tick that first saw the table to the first one without it, so whatever the
    // table shows after the trade is decided is included.
    trades_.back().tradeS = now - tradeStart_;
    if (Stage* s = current(); s && stageOpen_) s->tradeS += now - tradeStart_;
  }
  GameManager* gm = GameManager::Instance();
  // With no stage scene up, during a trade for example, the open row stays open and goes on
  // collecting.
  if (!gm || !gm->cardManager) return;
  // The stage's map and card are known once its scene has started (the map is made then).
  if (gm == stageOwner_.get()) {
    if (Stage* s = current(); s && stageOpen_ && !detailsRead_ && gm->CurrentMap) {
      detailsRead_ = true;
      ReadDetails(*gm, *s);
    }
    return;
  }
  // A different manager object means a newly loaded stage scene, even when the stage number is the
  // same.
  stageOwner_ = gm;
  // Back from a trade (or the app reopened) before the stage was run: the same stage goes on.
  Stage* s = current();
  // Leaving stage 4 unfinished and coming back gives StageNum 3, and 3 + 1 equals the row's 4, so
  // the row goes on with its counts. A finished row is not resumed, even for the same number.
  if (stageOpen_ && s && !s->finished && s->stage == gm->StageNum + 1) return;
  if (stageOpen_) {
    // The album is noted before StartStage adds a row, because NoteAlbum takes its stage number
    // from the last one.
    CloseStage(now);
    NoteAlbum(*gm->cardManager);
  }
  StartStage(*gm, now);
}

void BalanceReport::StartStage(GameManager& gm, double now) {
  Stage s;
  s.stage = gm.StageNum + 1;
  s.startS = now;
  stages_.push_back(std::move(s));
  stageOpen_ = true;
  // Lets Tick read the map and card into this row as soon as CurrentMap is set.
  detailsRead_ = false;
}

void BalanceReport::ReadDetails(const GameManager& gm, Stage& s) {
  // Maps repeat in a cycle: with 5 maps, StageNum 7 gives 7 % 5 + 1 = map 3. Without a spawner or
  // maps the column stays 0.
  if (GameObject* spawner = Engine::Get().FindIncludingInactive("MapSpawner")) {
    if (auto* ms = spawner->GetComponent<MapSpawner>(); ms && !ms->Maps.empty())
      s.map = gm.StageNum % static_cast<int>(ms->Maps.size()) + 1;
  }
  if (gm.CurrentMap) s.mapName = gm.CurrentMap->name;
  s.line = PlayerLineName(gm.imageNum);
  const auto& lines = gm.cardManager->cardDBs;
  if (gm.imageNum >= 0 && gm.imageNum < static_cast<int>(lines.size()))
    s.levelStart = lines[static_cast<std::size_t>(gm.imageNum)].currentCardLevel;
  // An unfinished stage ends at the level it began with; a level already set by StageFinished is
  // kept.
  if (!s.finished) s.levelEnd = s.levelStart;
}

// Needs at least one row in stages_.
void BalanceReport::CloseStage(double now) {
  Stage& s = stages_.back();
  // A trade still running is split here: the part so far goes to this row, and the start moves to
  // now so that the next row does not count it again.
  if (tradeOpen_) s.tradeS += now - tradeStart_, tradeStart_ = now;
  // Trade time stays inside playS: a start at 10, now 100, 30 s of ads and 20 s of trade give
  // playS 60 and tradeS 20.
  s.playS = now - s.startS - s.adsS;
  stageOpen_ = false;
}

// Adds a snapshot of everything owned so far, not the change since the last row.
void BalanceReport::NoteAlbum(const CardManager& cm) {
  Album a;
  a.stage = stages_.empty() ? 0 : stages_.back().stage;
  a.playMin = now_ / 60;
  // Levels 0 to 2 are album cards, higher ones gallery cards, and duplicates count once. Amounts
  // 2, 0, 1, 1 add 3 album cards with 2 owned and 1 gallery card with 1 owned; the zero leaves the
  // line incomplete.
  auto count = [&a](const std::vector<int>& amounts) {
    bool whole = true;
    for (std::size_t k = 0; k < amounts.size(); ++k) {
      const bool owned = amounts[k] > 0;
      if (k < 3) {
        ++a.albumCards;
        a.albumOwned += owned;
        whole = whole && owned;
      } else {
        ++a.galleryCards;
        a.galleryOwned += owned;
      }
    }
    ++a.lines;
    a.linesComplete += whole;
  };
  for (const CardDB& l : cm.cardDBs) count(l.currentCardAmount);
  for (const OpponentCardDB& l : cm.opponentCardDBs) count(l.currentCardAmount);
  album_.push_back(a);
}

bool BalanceReport::Write(const std::string& dir, double now, std::string& error) {
  now_ = std::max(now_, now);
  // The stage after the last one asked for has only begun: it is not part of the run.
  int finished = 0;
  for (const Stage& s : stages_) finished += s.finished;
  // With 3 stages asked for, three finished rows and a fourth just begun, the fourth is dropped.
  // It needs no album row: one was noted when the third was closed.
  if (stageOpen_ && !stages_.back().finished && finished >= settings_.stages) {
    stages_.pop_back();
    stageOpen_ = false;
  }
  if (stageOpen_) {
    CloseStage(now_);
    const CardManager* cm = nullptr;
    // The cards are reached through whichever scene is up, the stage or the trade table. With
    // neither, the album gets no last row.
    if (GameManager* gm = GameManager::Instance(); gm && gm->cardManager) cm = gm->cardManager.get();
    if (TradeManager* tm = TradeManager::Instance(); !cm && tm && tm->cardManager) cm = tm->cardManager.get();
    if (cm) NoteAlbum(*cm);
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = fmt::format("cannot make the report folder {}: {}", dir, ec.message());
    return false;
  }
  const std::filesystem::path d(dir);
  // The chain stops at the first file that fails, so `error` names that one and the later files
  // are not written.
  return WriteFile(d / "stages.csv", StagesCsv(), error) && WriteFile(d / "trades.csv", TradesCsv(), error) &&
         WriteFile(d / "album.csv", AlbumCsv(), error) && WriteFile(d / "summary.json", SummaryJson(), error);
}

std::string BalanceReport::StagesCsv() const {
  // Header and rows are built in step: sixteen fixed columns, then the same groups in the same
  // order. A column added to one needs the same place in the other.
  std::string out =
      "stage,map,map_name,card_line,level_start,level_end,finished,balance_end,gems,traps_hit,traps_disarmed,"
      "gates_plus,gates_minus,gates_plus_sum,gates_minus_sum,reward_gate";
  for (int k = 0; k < kLevels; ++k) out += fmt::format(",copies_l{}", k);
  out += ",pack_bar,pack_cards";
  for (int k = 0; k < kLevels; ++k) out += fmt::format(",pack_l{}", k);
  for (const char* f : kFormatNames) out += fmt::format(",ads_{}", f);
  out += ",start_s,play_s,ads_s,trade_s\n";
  for (const Stage& s : stages_) {
    out +=
        fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}", s.stage, s.map, Field(s.mapName), Field(s.line),
                    s.levelStart, s.levelEnd, s.finished ? 1 : 0, s.balanceEnd, s.gems, s.trapsHit, s.trapsDisarmed,
                    s.gatesPlus, s.gatesMinus, s.gatesPlusSum, s.gatesMinusSum, s.rewardGate ? 1 : 0);
    for (int c : s.copies) out += fmt::format(",{}", c);
    // An empty cell instead of -1 keeps stages whose bar did not move out of an average over the
    // column.
    out += s.packBar < 0 ? std::string(",") : fmt::format(",{:.3f}", s.packBar);
    out += fmt::format(",{}", Total(s.packCards));
    for (int c : s.packCards) out += fmt::format(",{}", c);
    for (int a : s.ads) out += fmt::format(",{}", a);
    out += fmt::format(",{},{},{},{}\n", Seconds(s.startS), Seconds(s.playS), Seconds(s.adsS), Seconds(s.tradeS));
  }
  return out;
}

std::string BalanceReport::TradesCsv() const {
  // Outcomes are fixed words without commas, so they go in without Field.
  std::string out =
      "stage,outcome,player_turns,rival_turns,player_cards,player_value,rival_cards,rival_value,player_scam,"
      "rival_scam,net_value,trade_s\n";
  for (const Trade& t : trades_)
    out += fmt::format("{},{},{},{},{},{},{},{},{},{},{},{}\n", t.stage, t.outcome, t.playerTurns, t.rivalTurns,
                       t.playerCards, t.playerValue, t.rivalCards, t.rivalValue, t.playerScam ? 1 : 0,
                       t.rivalScam ? 1 : 0, t.netValue, Seconds(t.tradeS));
  return out;
}

std::string BalanceReport::AlbumCsv() const {
  std::string out = "stage,play_min,album_owned,album_cards,lines_complete,lines,gallery_owned,gallery_cards\n";
  for (const Album& a : album_)
    out += fmt::format("{},{:.3f},{},{},{},{},{},{}\n", a.stage, a.playMin, a.albumOwned, a.albumCards, a.linesComplete,
                       a.lines, a.galleryOwned, a.galleryCards);
  return out;
}

std::string BalanceReport::SummaryJson() const {
  using OJson = nlohmann::ordered_json;
  // ordered_json keeps the keys in the order written here; the plain json type would sort them.
  OJson settings = {{"seed", settings_.seed},
                    {"bot", BotSetting::Name(settings_.bot.profile)},
                    {"trade_every", settings_.bot.tradeEvery},
                    {"ads_taken", BotSetting::Name(settings_.bot.adsTaken)},
                    {"stages", settings_.stages}};
  int finished = 0, top = 0, epic = 0, gems = 0, traps = 0, gates = 0, rewardGates = 0;
  double play = 0, ads = 0, trade = 0;
  std::array<int, kLevels> copies{}, pack{};
  std::array<int, kFormats> shown{};
  for (const Stage& s : stages_) {
    finished += s.finished;
    // Level 3 counts in both figures: four finished stages ending at 1, 2, 3 and 3 give top 3 and
    // epic 2, so shares of 0.75 and 0.5.
    top += s.finished && s.levelEnd >= 2;
    epic += s.finished && s.levelEnd >= 3;
    gems += s.gems;
    traps += s.trapsHit;
    gates += s.gatesPlus + s.gatesMinus;
    rewardGates += s.rewardGate;
    play += s.playS;
    ads += s.adsS;
    trade += s.tradeS;
    for (int k = 0; k < kLevels; ++k) copies[k] += s.copies[k], pack[k] += s.packCards[k];
    for (int f = 0; f < kFormats; ++f) shown[f] += s.ads[f];
  }
  OJson byFormat = OJson::object();
  for (int f = 0; f < kFormats; ++f) byFormat[kFormatNames[f]] = shown[f];
  std::map<std::string, int> outcomes;
  int net = 0;
  for (const Trade& t : trades_) outcomes[t.outcome] += 1, net += t.netValue;
  // The album's completion: the first stage after which every album card was owned.
  OJson albumDone = nullptr;
  for (const Album& a : album_)
    if (a.albumCards > 0 && a.albumOwned == a.albumCards) {
      albumDone = OJson{{"stage", a.stage}, {"play_min", a.playMin}};
      break;
    }
  // A pack's levels as the game means them: the share of the 100 rolls that give each.
  OJson designed = OJson::array();
  // Counting through LevelOfRoll ties the figure to the game's own rule: if 55 of the rolls 0 to
  // 99 gave level 0, its share would be 0.55.
  for (int k = 0; k < 3; ++k) {
    int rolls = 0;
    for (int r = 0; r < 100; ++r) rolls += GachaScript::LevelOfRoll(r) == k;
    designed.push_back(rolls / 100.0);
  }
  const Album* last = album_.empty() ? nullptr : &album_.back();
  // The shares and rates fall back to 0 where the divisor would be 0. Since play already contains
  // trades, play + ads is the whole time: 6 ads in 900 s make 6 * 600 / 900 = 4 per ten minutes.
  OJson totals = {{"stages", static_cast<int>(stages_.size())},
                  {"stages_finished", finished},
                  {"top_level_share", finished ? static_cast<double>(top) / finished : 0.0},
                  {"epic_share", finished ? static_cast<double>(epic) / finished : 0.0},
                  {"play_s", play},
                  {"ads_s", ads},
                  {"trade_s", trade},
                  {"ads_per_10_min", play + ads > 0 ? Total(shown) * 600.0 / (play + ads) : 0.0},
                  {"ads_share_of_time", play + ads > 0 ? ads / (play + ads) : 0.0},
                  {"ads_shown", byFormat},
                  {"gems", gems},
                  {"traps_hit", traps},
                  {"gates", gates},
                  {"reward_gates", rewardGates},
                  {"copies_by_level", copies},
                  {"pack_cards_by_level", pack},
                  {"pack_designed_shares", designed},
                  {"trades", static_cast<int>(trades_.size())},
                  {"trade_outcomes", outcomes},
                  {"trade_net_value", net},
                  {"album_owned", last ? last->albumOwned : 0},
                  {"album_cards", last ? last->albumCards : 0},
                  {"gallery_owned", last ? last->galleryOwned : 0},
                  {"gallery_cards", last ? last->galleryCards : 0},
                  {"album_complete", albumDone}};
  return OJson{{"settings", settings}, {"totals", totals}}.dump(2) + "\n";
}

// ---- the game's events ----

void BalanceReport::GemTaken(int /*value*/) {
  if (Stage* s = current()) s->gems += 1;
}
void BalanceReport::TrapHit(int /*penalty*/) {
  if (Stage* s = current()) s->trapsHit += 1;
}
void BalanceReport::TrapDisarmed() {
  if (Stage* s = current()) s->trapsDisarmed += 1;
}
void BalanceReport::GatePassed(int value) {
  // A value of 0 counts as a plus gate. Sums keep their sign: +10, -4 and -6 give gatesPlusSum 10
  // and gatesMinusSum -10.
  Stage* s = current();
  if (!s) return;
  (value >= 0 ? s->gatesPlus : s->gatesMinus) += 1;
  (value >= 0 ? s->gatesPlusSum : s->gatesMinusSum) += value;
}
void BalanceReport::RewardGate() {
  if (Stage* s = current()) s->rewardGate = true;
}
void BalanceReport::StageFinished(int level, int balance) {
  Stage* s = current();
  if (!s) return;
  // Also tells Tick that this row must not be resumed.
  s->finished = true;
  s->levelEnd = level;
  s->balanceEnd = balance;
}
void BalanceReport::CopyPaid(int /*line*/, int level) {
  // A level outside 0 to 3 has no slot in the array and is skipped.
  if (Stage* s = current(); s && level >= 0 && level < kLevels) s->copies[static_cast<std::size_t>(level)] += 1;
}
void BalanceReport::PackProgress(float value) {
  // Overwrites, so the row holds the last value heard.
  if (Stage* s = current()) s->packBar = value;
}
void BalanceReport::PackCard(int /*line*/, int level) {
  if (Stage* s = current(); s && level >= 0 && level < kLevels) s->packCards[static_cast<std::size_t>(level)] += 1;
}
void BalanceReport::AdShown(AdFormat format) {
  if (Stage* s = current()) s->ads[static_cast<std::size_t>(FormatIndex(format))] += 1;
}
void BalanceReport::TradeTurn(RunSide side, RunAnswer /*answer*/) {
  if (!tradeOpen_) return;
  (side == RunSide::Player ? trades_.back().playerTurns : trades_.back().rivalTurns) += 1;
}
void BalanceReport::TradeEnded(RunTradeEnd how, const std::vector<RunCard>& playerGave,
                               const std::vector<RunCard>& rivalGave) {
  // tradeOpen_ is left set: Tick clears it once the table is gone, and the time runs on until
  // then.
  if (!tradeOpen_) return;
  Trade& t = trades_.back();
  switch (how) {
    case RunTradeEnd::Deal: t.outcome = "deal"; break;
    case RunTradeEnd::PlayerDeny: t.outcome = "player_deny"; break;
    case RunTradeEnd::RivalDeny: t.outcome = "rival_deny"; break;
    case RunTradeEnd::FullTable: t.outcome = "full_table"; break;
  }
  // Scam cards count in the cards and values but not in the net. If the player gives a 5 and a
  // scam card of 8 for a 9, playerValue is 13 and a deal nets 9 - 5 = 4.
  int given = 0, won = 0;
  for (const RunCard& c : playerGave) {
    t.playerScam = t.playerScam || c.scam;
    t.playerCards += 1;
    t.playerValue += c.value;
    if (!c.scam) given += c.value;
  }
  for (const RunCard& c : rivalGave) {
    t.rivalScam = t.rivalScam || c.scam;
    t.rivalCards += 1;
    t.rivalValue += c.value;
    if (!c.scam) won += c.value;
  }
  t.netValue = how == RunTradeEnd::Deal ? won - given : 0;
}

}  // namespace cr
