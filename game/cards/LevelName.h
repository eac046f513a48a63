#pragma once
// The names a player reads for the levels of a card, the same on every screen: one star for level 0,
// two for level 1, three for level 2, and "EPIC" for the epic level 3; empty for any other level.
#include <string>

#include "game/cards/CardDB.h"

namespace cr {

inline std::string LevelName(int level) {
  if (level == kEpicLevel) return "EPIC";
  if (level < 0 || level > kTopOrdinaryLevel) return {};
  std::string stars;
  for (int l = 0; l <= level; ++l) stars += "\u2605";
  return stars;
}

}  // namespace cr
