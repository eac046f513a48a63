#pragma once
// The balance report of a headless run (`--report DIR`): what the run did to a player's cards,
// time and ad load, as tables a spreadsheet or pandas reads as they stand.
//   stages.csv    one row per stage played (from its scene's start to the next stage's start, so
//                 the result screen, the pack and any trade in between belong to it)
//   trades.csv    one row per trade
//   album.csv     owned cards and complete lines of the album and gallery after each stage
//   summary.json  the run's settings and totals
// Column names carry their units (`play_s`, `ads_s`; counts have none).
//
// It hears the game's events (RunObserver, set while it lives) and looks once a tick, as a
// spectator, at which stage and card are up; it changes nothing, so a run with a report plays,
// logs and saves exactly as one without. Main thread; the headless run makes one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options/BotSetting.h"
#include "engine/core/Object.h"
#include "game/RunEvents.h"

namespace cr {

class CardManager;
class GameManager;

class BalanceReport : public RunObserver {
 public:
  struct Settings {
    std::uint64_t seed = 0;
    BotSetting bot;
    int stages = 0;
  };
  static constexpr int kLevels = 4;
  static constexpr int kFormats = 5;  // AdFormat's

  struct Stage {
    int stage = 0;  // as the screen shows it, from 1
    int map = 0;    // from 1
    std::string mapName;
    std::string line;
    int levelStart = 0, levelEnd = 0, balanceEnd = 0;
    bool finished = false;
    int gems = 0, trapsHit = 0, trapsDisarmed = 0;
    int gatesPlus = 0, gatesMinus = 0, gatesPlusSum = 0, gatesMinusSum = 0;
    bool rewardGate = false;
    std::array<int, kLevels> copies{};
    float packBar = -1;  // -1: the bar did not move
    std::array<int, kLevels> packCards{};
    std::array<int, kFormats> ads{};
    double startS = 0, playS = 0, adsS = 0, tradeS = 0;
  };
  struct Trade {
    int stage = 0;                       // the stage it leads to, as the screen shows it
    std::string outcome = "unfinished";  // deal, player_deny, rival_deny, full_table
    int playerTurns = 0, rivalTurns = 0;
    int playerCards = 0, playerValue = 0, rivalCards = 0, rivalValue = 0;
    bool playerScam = false, rivalScam = false;
    int netValue = 0;  // for the player: what a deal won less what it gave (real cards only)
    double tradeS = 0;
  };
  struct Album {
    int stage = 0;
    double playMin = 0;  // minutes of the run so far, ads included
    int albumOwned = 0, albumCards = 0, linesComplete = 0, lines = 0;
    int galleryOwned = 0, galleryCards = 0;
  };

  explicit BalanceReport(Settings settings);
  ~BalanceReport() override;
  BalanceReport(const BalanceReport&) = delete;
  BalanceReport& operator=(const BalanceReport&) = delete;

  // Once a tick, before the frame: `now` is the run's game time, `paused` whether a full-screen ad
  // holds the game this tick.
  void Tick(double now, bool paused);
  // Closes the last stage at `now` and writes the four files into `dir` (made when missing); false
  // with `error` in words when it cannot.
  bool Write(const std::string& dir, double now, std::string& error);

  const std::vector<Stage>& stages() const { return stages_; }
  const std::vector<Trade>& trades() const { return trades_; }
  const std::vector<Album>& album() const { return album_; }

  // The files as text (Write writes these).
  std::string StagesCsv() const;
  std::string TradesCsv() const;
  std::string AlbumCsv() const;
  std::string SummaryJson() const;

  // RunObserver
  void GemTaken(int value) override;
  void TrapHit(int penalty) override;
  void TrapDisarmed() override;
  void GatePassed(int value) override;
  void RewardGate() override;
  void StageFinished(int level, int balance) override;
  void CopyPaid(int line, int level) override;
  void PackProgress(float value) override;
  void PackCard(int line, int level) override;
  void AdShown(AdFormat format) override;
  void TradeTurn(RunSide side, RunAnswer answer) override;
  void TradeEnded(RunTradeEnd how, const std::vector<RunCard>& playerGave,
                  const std::vector<RunCard>& rivalGave) override;

 private:
  Stage* current() { return stages_.empty() ? nullptr : &stages_.back(); }
  void StartStage(GameManager& gm, double now);
  void ReadDetails(const GameManager& gm, Stage& s);
  void CloseStage(double now);
  void NoteAlbum(const CardManager& cm);

  Settings settings_;
  std::vector<Stage> stages_;
  std::vector<Trade> trades_;
  std::vector<Album> album_;
  Ref<GameManager> stageOwner_;  // the GameManager of the scene being played
  bool stageOpen_ = false;
  bool detailsRead_ = false;
  bool inTrade_ = false;
  bool tradeOpen_ = false;  // trades_.back() is being played
  double tradeStart_ = 0;
  double now_ = 0;
  double adsTotal_ = 0;
};

}  // namespace cr
