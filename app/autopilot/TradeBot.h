#pragma once
// The autopilot's hands at the trade table ("TradeScene"). Like the rest of the bot it only looks at
// the screen (which buttons and cards are shown, whether cards still move, the slider's balance, which
// of the rival's buttons is pressed down) and acts by taps. It waits until the table has been still
// for a while (the rival thinks a second before it answers), then:
//   - the rival pressed Deal since its last move, or the balance is under the rival's limit: Deal;
//   - otherwise it throws a card from the lowest tier that has a pile of them (a count badge: it keeps
//     one card of every kind it owns), a few a trade at most;
//   - out of cards: the scam button once (an ad; unless it takes no ads), then Nego twice, then Deny.
// It leaves through the end screen that comes up ("TradingEndingUI/GoRun", "tradeEndingUI/GoRun").
// Trades are not stages: nothing here counts toward --stages.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace cr {

class GameObject;

class TradeBot {
 public:
  // Cards the bot throws in one trade at most, and seconds of a still table before it moves (and
  // after its own move).
  static constexpr int kMaxThrows = 3;
  static constexpr float kStillSeconds = 1.2f;
  // The rival deals while its lead is under this (what a player learns from the slider).
  static constexpr float kRivalAccepts = 5;

  // Once a tick while the autopilot is on; `sceneLoad` counts the scene loads so far (a new count is
  // a new scene to look at); `takeScam`: whether it throws the scam card (an advertisement). True
  // when a trade table is on screen (the bot handled the tick); false elsewhere.
  bool Tick(int finger, int sceneLoad, bool takeScam = true);
  void Reset();

 private:
  // What the bot looks at, found once per trade scene (objects by name, as a player knows the screen).
  struct View {
    Ref<GameObject> answers[3];  // PlayerButtons/Deny, Nego, Deal
    Ref<GameObject> rivalButtons[3];
    Ref<GameObject> arms[2];
    Ref<GameObject> emojiRows[2];
    Ref<GameObject> lists[4];
    Ref<GameObject> contents[4];
    Ref<GameObject> tabs[4];
    Ref<GameObject> screens[2];  // the result screen, then the deny screen
    Ref<GameObject> goRun[2];
    Ref<GameObject> scam;
    Ref<GameObject> slider;
  };
  void See(GameObject& table);
  bool Tap(GameObject* target, int finger);
  bool AnswerEndScreens(int finger);
  bool TableStill(float dt);
  bool ThrowCard(int finger);
  void WatchRival();

  View view_;
  int lookedAt_ = -1;  // the scene load last searched for a table
  Ref<GameObject> table_;
  std::vector<Ref<GameObject>> cards_;
  std::vector<Vector3> lastPositions_;
  float still_ = 0;
  float sinceMove_ = 0;
  int throws_ = 0;
  int negos_ = 0;
  bool scamTried_ = false;
  std::string rivalSaid_;  // the rival's last button pressed since the bot's own last move
  int emptyTiers_ = 0;     // tiers found empty in a row
  int cooldown_ = 0;
  double lastTime_ = -1;  // Time::realtimeSinceStartup at the last tick
};

}  // namespace cr
