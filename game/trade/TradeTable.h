#pragma once
// The trading table as its parts see it: the rival (EnemyAI), the card lists (TradePlayerScroll),
// the tier switcher (TradeUIManager), the answer buttons' presses (AnimManager) and the balance
// slider (ValueSlider). They read the input lock, each side's last answer and sum, how many cards
// lie on the table and the card records, and ask for what a turn does: lock, put a card on the
// table and count it, end the trade one way, run its end, find the rival.
//
// TradeManager is the table in "TradeScene" and the only implementer; it includes the parts, and
// the parts include this view only, never the controller. A part's `tradeManager` field holds the
// controller as this view.
#include <cstddef>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "game/cards/TradingCard.h"
#include "game/trade/TradeState.h"

namespace cr {

class CardManager;
class EnemyAI;

class TradeTable : public MonoBehaviour {
 public:
  // The live table, or nullptr (none yet, or its object is gone).
  static TradeTable* Current() { return current_.get(); }

  // The input lock (the controller's isPlayingAnim): set while a turn or the end of the trade runs;
  // the player's cards, answers and tabs do nothing while it is set.
  virtual bool Locked() const = 0;
  virtual void Lock() = 0;
  // An opponent turn ends: the lock goes, unless the trade is over or its end has begun.
  virtual void ReleaseLock() = 0;

  // Each side's last answer.
  virtual TradeState PlayerAnswer() const = 0;
  virtual void PlayerAnswer(TradeState answer) = 0;
  virtual TradeState RivalAnswer() const = 0;
  virtual void RivalAnswer(TradeState answer) = 0;

  // The running sums of the values each side put on the table.
  virtual int PlayerSum() const = 0;
  virtual int RivalSum() const = 0;
  // Cards on the table that count toward a full one: every card of the player's (its scam card too)
  // and the rival's real ones (not its scam card).
  virtual std::size_t CardsOnTable() const = 0;

  // The card records and pictures of the trade (a dead reference when the scene has none).
  virtual const Ref<CardManager>& Cards() const = 0;
  // The rival, or nullptr.
  virtual EnemyAI* Rival() const = 0;

  // Makes a card object a child of the table, so it turns with it.
  virtual void PutOnTable(GameObject& card) = 0;
  // A card the player threw: it enters the player's cards and sum (the slider redraws).
  virtual void AddPlayerCard(const TradingCard& card) = 0;
  // A real card the rival threw, and its object: it enters the rival's cards and sum (the slider
  // redraws), and the end of a completed trade hands it over.
  virtual void AddRivalCard(const TradingCard& card, GameObject& object) = 0;
  // The rival's scam card, worth `value` in its sum: shown and thrown off at the end, never handed
  // over. The rival has spent it from then on.
  virtual void AddRivalScamCard(int value, GameObject& object) = 0;
  // The rival may throw no scam card (the controller's isEnemyScam: spent, or none in this scene).
  virtual bool RivalScamSpent() const = 0;

  // The player threw their scam card in this trade (isPlayerScam).
  virtual bool PlayerScamThrown() const = 0;
  // Throws the player's scam card (the caller has checked that it may) and starts an opponent turn.
  virtual void ThrowScam() = 0;

  // Records how the trade ended; the first ending stands, later ones change nothing.
  virtual void EndWith(TradeEnd how) = 0;
  // The end of a completed trade, run once per trade; the caller starts it on its own component.
  virtual Routine EndOfTrade() = 0;

 protected:
  TradeTable() = default;
  TradeTable(const TradeTable&) = default;
  // This table becomes Current() until its object is gone.
  void BecomeCurrent() { current_ = this; }

 private:
  static inline Ref<TradeTable> current_;
};

}  // namespace cr
