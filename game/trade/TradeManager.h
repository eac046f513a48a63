#pragma once
// Controller of the trading duel in "TradeScene", made anew by every load of the scene: the cards
// each side put on the table, the running sums of their values, each side's last answer, the input
// lock and the two scam flags.
//
// Creation (Awake): target frame rate 60; the one live instance (a second copy destroys its object);
// the card records of the CardManager on this object replaced by the saved ones (or saved when the
// store has none); "IsTradeUI" saved as 1 (the game scene's tutorial reads it); "StageNum" loaded.
// Scene start: locked, and the opponent opens the trade (EnemyAI::Idle, which throws the first card).
// Creation also makes it the table (TradeTable::Current()). The scene must create this object before
// the components that read the table when they are created or activated (the card lists, the tier
// switcher, the slider).
//
// The player's answers: Deny (no opponent turn; the trade ending screen 1.5 s later; nothing saved,
// and the lock stays set for the rest of the scene), Nego (an opponent turn), Deal (an opponent
// turn, unless the opponent already stands at Deal: then the button's reset one second later starts
// the end of the trade). Each does nothing but log its word while the lock is set.
//
// A trade ends one way, recorded in tradeEnd the moment it is decided: a Deny (the player's, the
// rival's, or the rival's on a full table) or both sides at Deal (whose Deal met the other's). Once
// a Deny has ended it nothing can complete it, the lock stays set and only the no-deal screen shows.
//
// EndOfTrade, the end of a completed trade, runs once per trade (later requests are ignored): the
// table turns half a turn, scam cards are unmasked and thrown off, every opponent card is credited
// once at its level, both record lists are saved (which also makes the counts lowered by the
// player's throws permanent) and the result screen EndingUI opens. From its start the lock stays set:
// the trade is settled, and nothing thrown or pressed afterwards may enter it.
//
// The table's parts (the rival, the card lists, the tier switcher, the presses, the slider) see it
// as a TradeTable, which this controller implements; it includes them, they never include it.
//
// Main thread only; every sequence is a routine on the component the caller names.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Animator.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"
#include "game/cards/CardManager.h"
#include "game/cards/TradingCard.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeCardLayout.h"
#include "game/trade/TradeState.h"
#include "game/trade/TradeTable.h"

namespace cr {

class AnimManager;
class EnemyAI;
class RunObserver;
class TradeUIManager;
class ValueSlider;

class TradeManager : public TradeTable {
  CR_COMPONENT(TradeManager)
  TradeManager() = default;
  TradeManager(const TradeManager&) = default;

  // Where the unmasked scam cards are shown at the end of a trade (world positions).
  static inline const Vector3 kPlayerScamShowPoint{0, -23.55f, 4};
  static inline const Vector3 kEnemyScamShowPoint{0, -14.21f, -5.83f};
  static constexpr float kScamMoveSpeed = 0.3f;   // fraction of the way per fixed step
  static constexpr float kScamRotateSpeed = 180;  // degrees per second
  static constexpr float kTableTurnSpeed = 180;   // degrees per second
  static constexpr float kDenyDelay = 1.5f;       // real-time seconds before the ending screen
  static constexpr int kScamStageFrom = 10;       // from this stage on the scam card is line 1's epic

  Ref<CardManager> cardManager;
  Ref<ValueSlider> valueSlider;
  Ref<AnimManager> animationManager;
  Ref<TradeUIManager> tradeUIManager;
  int PlayerCost = 0;
  int EnemyCost = 0;
  std::vector<TradingCard> PlayerTradingCard;
  std::vector<TradingCard> OpponentTradingCard;
  std::vector<Ref<GameObject>> EnemyCards;
  Ref<GameObject> Table;
  TradeState playerState = TradeState::Default;
  TradeState enemyState = TradeState::Default;
  bool isPlayingAnim = false;
  Ref<EnemyAI> enemy;
  Ref<GameObject> ScamCard;
  Ref<GameObject> EnemyScamCard;
  Ref<GameObject> ThrowPoint;
  Ref<GameObject> GroundPoint;
  bool isPlayerScam = false;
  bool isEnemyScam = true;
  Ref<GameObject> EndingUI;
  int StageNum = 0;
  int isTradeUI = 1;
  TradeEnd tradeEnd = TradeEnd::None;

  static inline Ref<TradeManager> instance;
  // The live controller, or nullptr.
  static TradeManager* Instance() { return instance.get(); }

  // The sums; setting one redraws the slider.
  int playerCost() const { return PlayerCost; }
  void playerCost(int value);
  int enemyCost() const { return EnemyCost; }
  void enemyCost(int value);

  void Awake() override;
  void Start() override;

  // The player's answer buttons; each takes the pressed button's animator.
  void Deny(Animator& deny);
  void Nego(Animator& nego);
  void Deal(Animator& deal);
  // Throws the player's scam card (the scam button has checked that it may) and starts an opponent turn.
  void ThrowScam() override;
  // The end of a completed trade; the caller starts it on its own component.
  Routine EndOfTrade() override;
  Routine MoveAndRotateCard(Ref<GameObject> card, Vector3 targetPosition, float moveSpeed, float rotateSpeed);
  void ApplyPhysicsToCard(GameObject& card, Vector3 force, bool isKinematic);
  Routine StartDeny();
  // Back to the runner: loads "GameScene".
  void GoRun();

  // An opponent turn ends: the lock goes, unless the trade is over or its end has begun.
  void ReleaseLock() override;
  // Records how the trade ended; the first ending stands, later ones change nothing.
  void EndWith(TradeEnd how) override;
  // A Deny of either side has ended the trade: nothing may complete it any more.
  bool tradeDenied() const {
    return tradeEnd == TradeEnd::PlayerDeny || tradeEnd == TradeEnd::RivalDeny || tradeEnd == TradeEnd::FullTable;
  }
  // EndOfTrade has been started in this trade.
  bool tradeEnding() const { return endOfTradeStarted_; }
  // Entry k of PlayerTradingCard is the player's scam card (never given away).
  bool IsPlayerScamEntry(std::size_t k) const { return k == playerScamEntry_; }

  // The table as its parts see it.
  bool Locked() const override { return isPlayingAnim; }
  void Lock() override { isPlayingAnim = true; }
  TradeState PlayerAnswer() const override { return playerState; }
  void PlayerAnswer(TradeState answer) override { playerState = answer; }
  TradeState RivalAnswer() const override { return enemyState; }
  void RivalAnswer(TradeState answer) override { enemyState = answer; }
  int PlayerSum() const override { return PlayerCost; }
  int RivalSum() const override { return EnemyCost; }
  std::size_t CardsOnTable() const override { return PlayerTradingCard.size() + OpponentTradingCard.size(); }
  const Ref<CardManager>& Cards() const override { return cardManager; }
  EnemyAI* Rival() const override;
  void PutOnTable(GameObject& card) override;
  void AddPlayerCard(const TradingCard& card) override;
  void AddRivalCard(const TradingCard& card, GameObject& object) override;
  void AddRivalScamCard(int value, GameObject& object) override;
  bool RivalScamSpent() const override { return isEnemyScam; }
  bool PlayerScamThrown() const override { return isPlayerScam; }

  static void DeclareFields(Fields<TradeManager>& f);

 private:
  void UpdateSlider() const;
  // The opponent's turn, run on this component.
  void StartEnemyTurn();
  bool endOfTradeStarted_ = false;
  std::size_t playerScamEntry_ = static_cast<std::size_t>(-1);
  void TellEnd(RunObserver& o) const;
};

}  // namespace cr
