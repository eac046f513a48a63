#include "game/cards/CardRecords.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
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
    if (v < 0 || v > most) {
      problems.push_back(fmt::format("{}[{}] was {}", where, i, v));
      v = std::clamp(v, 0, most);
    }
    out[i] = v;
  }
  return out;
}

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
  if (problems.empty()) return;
  std::string text = fmt::format("Saved \"{}\" did not match the card catalogue; mended:", key);
  for (const std::string& p : problems) text += " " + p + ";";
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
      out.push_back(saved[i]);
      continue;
    }
    if (!saved[i].is_object() || !out[i].is_object()) continue;
    Json merged = saved[i];
    for (auto& [name, value] : out[i].items()) {
      const Json* old = Member(saved[i], name.c_str());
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

// The records written straight to text, as SaveJson stores ToJson(records): compact, the fields
// of a record in byte order of their names (the order of a JSON object). Saving a pack's grant
// this way costs a fraction of building the JSON tree and dumping it; the tests hold the text to
// ToJson(records).dump(). The writer notes where each number starts and ends, for SameShape.
struct RecordsText {
  std::string text;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> numbers;

  void Int(int v) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    const auto at = static_cast<std::uint32_t>(text.size());
    text.append(buf, end);
    numbers.emplace_back(at, static_cast<std::uint32_t>(text.size()));
  }
  void Ints(const char* name, const std::vector<int>& list) {
    text += '"';
    text += name;
    text += "\":[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) text += ',';
      Int(list[i]);
    }
    text += ']';
  }
  template <typename Record, typename One>
  void List(const std::vector<Record>& records, std::size_t perRecord, One one) {
    text.reserve(2 + records.size() * perRecord);
    numbers.reserve(records.size() * 9);
    text += '[';
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i) text += ',';
      text += '{';
      one(records[i]);
      text += '}';
    }
    text += ']';
  }
};

RecordsText TextOf(const std::vector<CardDB>& records) {
  RecordsText out;
  out.List(records, 100, [&out](const CardDB& r) {
    out.Ints("currentCardAmount", r.currentCardAmount);
    out.text += ",\"currentCardLevel\":";
    out.Int(r.currentCardLevel);
    out.text += ',';
    out.Ints("currentCardPower", r.currentCardPower);
  });
  return out;
}

RecordsText TextOf(const std::vector<OpponentCardDB>& records) {
  RecordsText out;
  out.List(records, 80, [&out](const OpponentCardDB& r) {
    out.Ints("currentCardAmount", r.currentCardAmount);
    out.text += ',';
    out.Ints("currentCardPower", r.currentCardPower);
  });
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the JSON integer at s[i] (-?(0|[1-9][0-9]*)), 0 when there is none.
std::size_t IntegerAt(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  if (i < s.size() && s[i] == '-') ++i;
  if (i >= s.size() || !IsDigit(s[i])) return 0;
  if (s[i] == '0') {
    ++i;
  } else {
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  return i - start;
}

// True when `saved` is `ours` with other whole numbers in its places: the same lines, fields and
// levels in the same compact form, nothing more. Saving over such a list keeps nothing of it, so
// `ours` is what KeepUnread would give. Anything else (another shape, spaces, fields or levels the
// game does not read, text a parse would refuse) answers false and takes the general path.
bool SameShape(std::string_view saved, const RecordsText& ours) {
  const std::string_view text = ours.text;
  std::size_t a = 0;  // in saved
  std::size_t b = 0;  // in ours
  auto same = [&](std::size_t until) {
    const std::size_t n = until - b;
    if (saved.size() - a < n || saved.compare(a, n, text.substr(b, n)) != 0) return false;
    a += n;
    return true;
  };
  for (const auto& [from, to] : ours.numbers) {
    if (!same(from)) return false;
    const std::size_t n = IntegerAt(saved, a);
    if (n == 0) return false;
    a += n;
    b = to;
  }
  return same(text.size()) && a == saved.size();
}

// Saves `records` under `key`: straight from text when what is stored holds nothing the game does
// not read (the usual case, and a first save), else through KeepUnread.
template <typename Record>
bool SaveRecords(SaveStore& store, const SaveKey<Json>& key, const std::vector<Record>& records) {
  RecordsText ours = TextOf(records);
  const std::string* stored = store.JsonText(key.name);
  if (!store.HasKey(key.name) || (stored && SameShape(*stored, ours)))
    return store.SaveJsonText(key.name, std::move(ours.text));
  return Save(store, key, KeepUnread(Load(store, key), ToJson(records)));
}

}  // namespace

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
                           return out;
                         }
                         // The level indexes the line's pictures and frames.
                         const int top = std::max(0, static_cast<int>(def.currentCardAmount.size()) - 1);
                         if (v < 0 || v > top) {
                           problems.push_back(fmt::format("{}.currentCardLevel was {}", where, v));
                           v = std::clamp(v, 0, top);
                         }
                         out.currentCardLevel = v;
                         return out;
                       });
}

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
