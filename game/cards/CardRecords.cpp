/*
 * Turns the saved JSON lists into records shaped exactly like the catalogue, and writes such
 * records back without losing saved data they have no place for. On loading, a shared walk hands
 * each saved line to a function for its record type, which settles the fields against that line's
 * defaults; mismatches found on the way collect in one list that ends as a single warning. On
 * saving, the stored list is read again and the new values are laid over it. Both directions match
 * lines and levels purely by position, so reordering the catalogue would attach saved counts to
 * different cards.
 */
#include "game/cards/CardRecords.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "game/SaveKeys.h"
#include "services/save/SaveStore.h"

namespace cr {
namespace {

// One per-level list: saved entries that are integers are kept (counts at least 0), the rest and
// whatever is missing come from the catalogue; entries beyond the catalogue's levels are dropped.
std::vector<int> ReconcileLevels(const Json* saved, const std::vector<int>& catalogue, bool isCount,
                                 const std::string& where, std::vector<std::string>& problems) {
  if (!saved) {
    problems.push_back(where + " missing");
    return catalogue;
  }
  if (!saved->is_array()) {
    problems.push_back(where + " is not a list");
    return catalogue;
  }
  // Starting from the defaults means a skipped or absent entry needs no further handling, and the
  // result has the catalogue's length whatever was saved. With defaults 10, 20, 30, 40 and a saved
  // list of 5 and one entry that FromJson refuses, the result is 5, 20, 30, 40 and two problems
  // are noted.
  std::vector<int> out = catalogue;
  const std::size_t n = saved->size();
  if (n < catalogue.size()) problems.push_back(fmt::format("{} has {} of {} levels", where, n, catalogue.size()));
  if (n > catalogue.size())
    problems.push_back(fmt::format("{} has {} levels; those past {} are not read and stay as saved", where, n,
                                   catalogue.size()));
  for (std::size_t i = 0; i < std::min(n, catalogue.size()); ++i) {
    const Json& e = (*saved)[i];
    int v = 0;
    if (!FromJson(e, v)) {
      problems.push_back(fmt::format("{}[{}] is not a whole number", where, i));
      continue;
    }
    // Bounded as the catalogue is, so that no copy count or trade sum made with it can overflow.
    const int most = isCount ? kMaxCardCopies : kMaxCardPower;
    // An out-of-range number is pulled to the nearest bound rather than replaced by the default: a
    // count of -3 becomes 0, and a power of 2000000 becomes 1000000.
    if (v < 0 || v > most) {
      problems.push_back(fmt::format("{}[{}] was {}", where, i, v));
      v = std::clamp(v, 0, most);
    }
    out[i] = v;
  }
  return out;
}

// The pointer refers into `record` itself, so it is valid only while that JSON lives unchanged.
// Null means the field is absent, which the reconciling code reports and KeepUnread takes as
// nothing to preserve.
const Json* Member(const Json& record, const char* name) {
  auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}

// Shared walk over the saved list: entry i is reconciled against catalogue[i] by `one`.
template <typename Record, typename One>
std::vector<Record> ReconcileList(const Json& saved, const std::vector<Record>& catalogue, const char* key,
                                  std::vector<std::string>& problems, One one) {
  if (!saved.is_array()) {
    problems.push_back(fmt::format("{} is not a record list", key));
    return catalogue;
  }
  if (saved.size() < catalogue.size())
    problems.push_back(fmt::format("{} has {} of {} lines", key, saved.size(), catalogue.size()));
  if (saved.size() > catalogue.size())
    problems.push_back(fmt::format("{} has {} lines; those past {} are not read and stay as saved", key, saved.size(),
                                   catalogue.size()));
  // Lines the loop skips or never reaches keep their defaults, so an index valid for `catalogue`
  // is valid for the result.
  std::vector<Record> out = catalogue;
  for (std::size_t i = 0; i < std::min(saved.size(), catalogue.size()); ++i) {
    const std::string where = fmt::format("{}[{}]", key, i);
    if (!saved[i].is_object()) {
      problems.push_back(where + " is not a record");
      continue;
    }
    out[i] = one(saved[i], catalogue[i], where);
  }
  return out;
}

// The saved list is kept aside before anything is mended over it, and the warning says where.
void Report(const SaveStore& store, const char* key, const std::vector<std::string>& problems) {
  // A list that fitted leaves here, so nothing is kept aside or logged for it.
  if (problems.empty()) return;
  std::string text = fmt::format("Saved \"{}\" did not match the card catalogue; mended:", key);
  for (const std::string& p : problems) text += " " + p + ";";
  // Drops the semicolon after the last problem; the next line adds its own when there is more to
  // say.
  text.pop_back();
  if (store.HasKey(key)) text += "; " + store.KeepAside(key, "did not match the card catalogue");
  Debug::LogWarning(text);
}

// What the game saves over a list it read: its own values for everything it reads, and the rest of
// the saved list (lines and levels past the catalogue, fields it does not know, as a later version
// may have written them) as it was saved.
Json KeepUnread(const Json& saved, Json out) {
  if (!saved.is_array() || !out.is_array()) return out;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    if (i >= out.size()) {
      // By now `out` holds exactly i entries, so the saved line lands at its old index and the
      // next load still finds it in place.
      out.push_back(saved[i]);
      continue;
    }
    if (!saved[i].is_object() || !out[i].is_object()) continue;
    // The saved record is the base, so fields the game does not write survive; those it does write
    // are replaced below.
    Json merged = saved[i];
    for (auto& [name, value] : out[i].items()) {
      const Json* old = Member(saved[i], name.c_str());
      // Only a longer saved list has a tail to keep. Saved counts 1, 2, 3, 4, 9 under new counts
      // 1, 2, 3, 5 give 1, 2, 3, 5, 9.
      if (value.is_array() && old && old->is_array() && old->size() > value.size()) {
        Json list = value;
        for (std::size_t k = value.size(); k < old->size(); ++k) list.push_back((*old)[k]);
        merged[name] = std::move(list);
      } else {
        merged[name] = value;
      }
    }
    out[i] = std::move(merged);
  }
  return out;
}

// Saves `records` under `key`, keeping what the stored list holds that the game does not read.
template <typename Record>
bool SaveRecords(SaveStore& store, const SaveKey<Json>& key, const std::vector<Record>& records) {
  // The records in memory never hold the unread lines and levels, so the stored list must be
  // loaded before it is overwritten; saving the records alone would erase them.
  return Save(store, key, KeepUnread(Load(store, key), ToJson(records)));
}

}  // namespace

// Appends to `problems` without clearing it, and touches no store, so it works on any JSON. A line
// can be mended in part: one bad field does not discard the good ones beside it.
std::vector<CardDB> CardRecords::ReconcileCardDBs(const Json& saved, const std::vector<CardDB>& catalogue,
                                                  std::vector<std::string>& problems) {
  return ReconcileList(saved, catalogue, kCardDB.name, problems,
                       [&problems](const Json& rec, const CardDB& def, const std::string& where) {
                         CardDB out;
                         out.currentCardPower = ReconcileLevels(Member(rec, "currentCardPower"), def.currentCardPower,
                                                                false, where + ".currentCardPower", problems);
                         out.currentCardAmount =
                             ReconcileLevels(Member(rec, "currentCardAmount"), def.currentCardAmount, true,
                                             where + ".currentCardAmount", problems);
                         out.currentCardLevel = def.currentCardLevel;
                         const Json* level = Member(rec, "currentCardLevel");
                         int v = 0;
                         if (!level || !FromJson(*level, v)) {
                           problems.push_back(where + ".currentCardLevel unreadable");
                           // The two lists settled above are kept; only the level falls back to
                           // the catalogue's.
                           return out;
                         }
                         // The level indexes the line's pictures and frames.
                         const int top = std::max(0, static_cast<int>(def.currentCardAmount.size()) - 1);
                         // With four levels `top` is 3, so a saved 5 becomes 3. An empty list
                         // gives 0 instead of -1, because std::clamp needs its lower bound not to
                         // exceed the upper.
                         if (v < 0 || v > top) {
                           problems.push_back(fmt::format("{}.currentCardLevel was {}", where, v));
                           v = std::clamp(v, 0, top);
                         }
                         out.currentCardLevel = v;
                         return out;
                       });
}

// Special lines have no current level, so the two per-level lists are the whole record.
std::vector<OpponentCardDB> CardRecords::ReconcileOpponentCardDBs(const Json& saved,
                                                                  const std::vector<OpponentCardDB>& catalogue,
                                                                  std::vector<std::string>& problems) {
  return ReconcileList(saved, catalogue, kOpponentCardDB.name, problems,
                       [&problems](const Json& rec, const OpponentCardDB& def, const std::string& where) {
                         OpponentCardDB out;
                         out.currentCardPower = ReconcileLevels(Member(rec, "currentCardPower"), def.currentCardPower,
                                                                false, where + ".currentCardPower", problems);
                         out.currentCardAmount =
                             ReconcileLevels(Member(rec, "currentCardAmount"), def.currentCardAmount, true,
                                             where + ".currentCardAmount", problems);
                         return out;
                       });
}

std::vector<CardDB> CardRecords::LoadCardDBs(const SaveStore& store, const std::vector<CardDB>& catalogue) {
  std::vector<std::string> problems;
  // Reconciling fills `problems`, so it has to come before Report.
  auto out = ReconcileCardDBs(Load(store, kCardDB), catalogue, problems);
  Report(store, kCardDB.name, problems);
  return out;
}

std::vector<OpponentCardDB> CardRecords::LoadOpponentCardDBs(const SaveStore& store,
                                                             const std::vector<OpponentCardDB>& catalogue) {
  std::vector<std::string> problems;
  auto out = ReconcileOpponentCardDBs(Load(store, kOpponentCardDB), catalogue, problems);
  Report(store, kOpponentCardDB.name, problems);
  return out;
}

bool CardRecords::SaveCardDBs(SaveStore& store, const std::vector<CardDB>& records) {
  return SaveRecords(store, kCardDB, records);
}

bool CardRecords::SaveOpponentCardDBs(SaveStore& store, const std::vector<OpponentCardDB>& records) {
  return SaveRecords(store, kOpponentCardDB, records);
}

}  // namespace cr
