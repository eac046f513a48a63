#pragma once
// Saved record of one player line: the level its card last had on the runner, and per level (0 to 3)
// the trade value of one card and how many cards the player owns. Stored whole under "CardDB".
#include <vector>

#include "engine/core/Reflect.h"

namespace cr {

// Card levels index the per-level lists. The evolution step moves a card through the ordinary levels
// 0 to kTopOrdinaryLevel; kEpicLevel is reached only through a reward gate.
inline constexpr int kTopOrdinaryLevel = 2;
inline constexpr int kEpicLevel = 3;

// Bounds of a saved or catalogue value, far from the int range: no copy count, level change or
// trade sum the game makes with them can overflow.
inline constexpr int kMaxCardCopies = 1000000000;
inline constexpr int kMaxCardPower = 1000000;

// The copies kept at `level` of a line's amounts, 0 for a level the list has no entry for.
inline int AmountAt(const std::vector<int>& amount, int level) {
  return level >= 0 && level < static_cast<int>(amount.size()) ? amount[static_cast<std::size_t>(level)] : 0;
}

struct CardDB {
  int currentCardLevel = 0;
  std::vector<int> currentCardPower;
  std::vector<int> currentCardAmount;

  bool operator==(const CardDB&) const = default;

  static void DeclareFields(Fields<CardDB>& f) {
    // As saved progress holds them (CardRecords bounds what it reads the same way).
    CR_FIELD(f, currentCardLevel).Range(0, kEpicLevel);
    CR_FIELD(f, currentCardPower).Range(0, kMaxCardPower);
    CR_FIELD(f, currentCardAmount).Range(0, kMaxCardCopies);
  }
};

}  // namespace cr
