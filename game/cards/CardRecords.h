#pragma once
// Bringing saved card records into line with the catalogue. A saved list comes from an earlier run
// and may not fit the catalogue the game now ships: an older save has fewer lines, a damaged one
// short per-level lists, negative counts, or something that is not a record list at all. Every part
// of the game indexes the records by the catalogue, so whatever is loaded goes through here first:
//   - each saved count that fits is kept (negative counts become 0);
//   - what is missing (lines, levels, fields, unreadable entries) comes from the catalogue's defaults;
//   - lines and levels beyond the catalogue are not read (a later version's save), and a level
//     outside the line's levels is brought back into them;
//   - every change is reported in `problems` (empty when the saved list fitted as it was).
// Saving writes the game's values over what it read and keeps the rest of the saved list as it was
// (lines and levels past the catalogue, fields it does not know); a saved list that had to be
// mended is first kept aside by the store (SaveStore::KeepAside).
// Used by every component that loads "CardDB" / "OpponentCardDB" (GameManager, the trade controller).
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/cards/CardDB.h"
#include "game/cards/OpponentCardDB.h"

namespace cr {

class SaveStore;

class CardRecords {
 public:
  static std::vector<CardDB> ReconcileCardDBs(const Json& saved, const std::vector<CardDB>& catalogue,
                                              std::vector<std::string>& problems);
  static std::vector<OpponentCardDB> ReconcileOpponentCardDBs(const Json& saved,
                                                              const std::vector<OpponentCardDB>& catalogue,
                                                              std::vector<std::string>& problems);

  // Loads "CardDB" / "OpponentCardDB" from `store` and reconciles it with `catalogue`; logs one
  // warning naming the key and what was mended when the saved list did not fit.
  static std::vector<CardDB> LoadCardDBs(const SaveStore& store, const std::vector<CardDB>& catalogue);
  static std::vector<OpponentCardDB> LoadOpponentCardDBs(const SaveStore& store,
                                                         const std::vector<OpponentCardDB>& catalogue);
  // Saves the whole list under "CardDB" / "OpponentCardDB", keeping what the saved list holds past
  // what the game reads.
  static bool SaveCardDBs(SaveStore& store, const std::vector<CardDB>& records);
  static bool SaveOpponentCardDBs(SaveStore& store, const std::vector<OpponentCardDB>& records);
};

}  // namespace cr
