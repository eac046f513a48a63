#pragma once
// The trading duel as the player gets it: the game's own "TradeScene" (content/TradeScene) on a
// fresh engine and in-memory save store, with records chosen by the test (small card values, so the
// opponent's thresholds are easy to reach). "GameScene" is an empty stand-in that GoRun loads.
// Time runs in frames of 1/60 s, as headless runs do; the random draws are scripted where a test
// depends on them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/TradeScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/flow/UIManager.h"
#include "game/trade/AnimManager.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TradeManager.h"
#include "game/trade/TradePlayerScroll.h"
#include "services/Services.h"

namespace cr::test {

struct TradeFixture : ::testing::Test {
  static constexpr int kPlayerLines = 6;  // as many as the shipped catalogue
  static constexpr int kSpecialLines = 4;
  static constexpr double kFrame = 1.0 / 60;

  // Every player line worth 1, 2, 4, 8 by level; special line k worth 3+k, 6+k, 9+k, 30+k.
  std::vector<CardDB> lines = [] {
    std::vector<CardDB> v(kPlayerLines, CardDB{0, {1, 2, 4, 8}, {0, 0, 0, 0}});
    return v;
  }();
  std::vector<OpponentCardDB> specials = [] {
    std::vector<OpponentCardDB> v;
    for (int k = 0; k < kSpecialLines; ++k) v.push_back(OpponentCardDB{{3 + k, 6 + k, 9 + k, 30 + k}, {0, 0, 0, 0}});
    return v;
  }();

  void SetUp() override {
    Engine::Reset();
    Services::Reset();
    Input::Reset();
    Random::Reset();
    AudioSource::ClearPlayLog();
    Debug::SetEcho(false);
    Debug::Clear();
    SceneManager::SetBuildList({{"GameScene", [] {}}, {"TradeScene", [] { BuildTradeScene(); }}});
  }
  void TearDown() override {
    Engine::Reset();
    Services::Reset();
  }

  SaveStore& store() { return Services::save(); }
  // Saves `lines` and `specials` and the stage, then loads the trade (its first frame not yet run).
  void Open(int stage = 1) {
    Save(store(), kStageNum, stage);
    CardRecords::SaveCardDBs(store(), lines);
    CardRecords::SaveOpponentCardDBs(store(), specials);
    SceneManager::LoadScene("TradeScene");
  }
  // Open, then let the opponent's opening turn finish (it throws a level-0 card of special line 0,
  // worth 3, at the table's middle).
  void OpenAndLetTheRivalOpen(int stage = 1) {
    Open(stage);
    Random::Script({0, 0, 0.5, 0.5});
    RunUntil([this] { return !tm().isPlayingAnim && tm().EnemyCost > 0; }, 5);
  }

  static TradeManager& tm() { return *TradeManager::Instance(); }
  static EnemyAI& enemy() { return *tm().enemy; }
  static CardManager& cards() { return *tm().cardManager; }
  static GameObject& Obj(const std::string& path) {
    GameObject* go = Engine::Get().FindIncludingInactive(path);
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
  }
  static bool Shown(const std::string& path) { return Obj(path).activeInHierarchy(); }
  static void Press(const std::string& path) { Obj(path).GetComponent<Button>()->Press(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
  }
  static void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
  // Runs frames until `done` holds (true) or `limit` seconds have passed (false).
  static bool RunUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      Engine::Get().Frame(kFrame);
    }
    return done();
  }
  // Runs an opponent turn from the controller, as Nego does, with the sums and state given.
  void Turn(int playerCost, int enemyCost, TradeState player) {
    tm().PlayerCost = playerCost;
    tm().EnemyCost = enemyCost;
    tm().playerState = player;
    tm().StartCoroutine(enemy().Idle());
  }
  // The info lines logged after `after`, in order.
  static std::vector<std::string> Logged(std::uint64_t after) {
    std::vector<std::string> out;
    for (const LogEntry& e : Debug::Since(after))
      if (e.level == LogLevel::Info) out.push_back(e.text);
    return out;
  }
  std::vector<int> SavedAmounts(bool special, int line) {
    if (special)
      return CardRecords::LoadOpponentCardDBs(store(), specials).at(static_cast<std::size_t>(line)).currentCardAmount;
    return CardRecords::LoadCardDBs(store(), lines).at(static_cast<std::size_t>(line)).currentCardAmount;
  }
};

}  // namespace cr::test
