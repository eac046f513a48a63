#pragma once
// Saved record of one special line (the opponent's cards, which the player can win): per level
// (0 to 3) the trade value of one card and how many the player owns. Level 3 is the scam card's
// value and the album's epic view. Stored whole under "OpponentCardDB".
#include <vector>

#include "engine/core/Reflect.h"
#include "game/cards/CardDB.h"

namespace cr {

struct OpponentCardDB {
  std::vector<int> currentCardPower;
  std::vector<int> currentCardAmount;

  bool operator==(const OpponentCardDB&) const = default;

  static void DeclareFields(Fields<OpponentCardDB>& f) {
    CR_FIELD(f, currentCardPower).Range(0, kMaxCardPower);
    CR_FIELD(f, currentCardAmount).Range(0, kMaxCardCopies);
  }
};

}  // namespace cr
