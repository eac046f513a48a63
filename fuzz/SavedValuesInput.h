#pragma once
// One input of the saved-values fuzzer: bytes become the rows of a save store file (any type
// label, any storage class, any bytes, for every key the game keeps and one it does not), and the
// game loads them as it does at a start: the store opens, "GameScene" is built and runs two frames
// (GameManager, UIManager and the card records read every key; for inputs whose first byte has
// its top bit set), every key is loaded through its
// SaveKey, and the card lists are saved and read back. Used by the libFuzzer target and by the
// test that replays the kept cases.
//
// Input layout: segments separated by the byte 0xFF; segment i is the row of key i (an empty
// segment: no row). A segment's first byte picks the type label (low 3 bits) and the storage
// class (next 3 bits); the rest is the value (8 bytes for an integer or a real, raw for text and
// blobs).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "content/Catalogue.h"
#include "content/GameScene.h"
#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/flow/GameManager.h"
#include "services/Services.h"
#include "services/save/SaveStore.h"

namespace cr::fuzz {

// A stand-in for an assert that the fuzzer reports as a crash, in every build type.
#define CR_FUZZ_CHECK(cond)                                                     \
  do {                                                                          \
    if (!(cond)) {                                                              \
      std::fprintf(stderr, "saved-values check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                             \
    }                                                                           \
  } while (0)

inline std::string ScratchPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  return (base / ("cr-saved-values-" + std::to_string(::getpid()) + ".db")).string();
}

inline void RemoveStore(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) std::filesystem::remove(path + suffix, ec);
  for (int n = 1; n < 4; ++n) {
    const std::string aside = path + ".corrupt-" + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(aside + suffix, ec);
  }
}

inline void WriteRows(const std::string& path, const std::uint8_t* data, std::size_t size) {
  static const char* const kKeys[] = {kStageNum.name,  kTmpStageNum.name,      kCardDB.name,
                                      kOpponentCardDB.name, kIsTradeUI.name, kIsCardPackOpened.name,
                                      kIsReview.name,  kIsReviewed.name,       kPercentage.name,
                                      "FromALaterVersion"};
  static const char* const kTypes[] = {"int", "bool", "float", "json", "", "text", "INT", "json "};
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  std::size_t at = 0;
  for (const char* key : kKeys) {
    std::size_t end = at;
    while (end < size && data[end] != 0xFF) ++end;
    if (end > at) {
      const std::uint8_t head = data[at];
      const std::uint8_t* value = data + at + 1;
      const std::size_t n = end - at - 1;
      sqlite3_bind_text(insert, 1, key, -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, kTypes[head & 7], -1, SQLITE_STATIC);
      switch ((head >> 3) & 7) {
        case 0:
        case 1: {
          std::int64_t v = 0;
          std::memcpy(&v, value, std::min<std::size_t>(n, sizeof v));
          if (((head >> 3) & 7) == 1) v = static_cast<std::int8_t>(v);  // small numbers, often
          sqlite3_bind_int64(insert, 3, v);
          break;
        }
        case 2: {
          double v = 0;
          std::memcpy(&v, value, std::min<std::size_t>(n, sizeof v));
          sqlite3_bind_double(insert, 3, v);
          break;
        }
        case 3: sqlite3_bind_null(insert, 3); break;
        case 4: sqlite3_bind_blob(insert, 3, value, static_cast<int>(n), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_text(insert, 3, reinterpret_cast<const char*>(value), static_cast<int>(n), SQLITE_TRANSIENT);
      }
      sqlite3_step(insert);
      sqlite3_reset(insert);
      sqlite3_clear_bindings(insert);
    }
    at = end + 1;
    if (at > size) break;
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

inline int RunSavedValues(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchPath();
  Debug::SetEcho(false);
  // A short log ring: once full, each input frees as much as it takes (the leak check between
  // inputs then has nothing to look at).
  Debug::SetCapacity(64);
  RemoveStore(path);
  WriteRows(path, data, size);
  {
    std::string error;
    auto store = SaveStore::Open(path, &error);
    CR_FUZZ_CHECK(store);
    Services::SetSave(std::move(store));
  }
  SaveStore& store = Services::save();

  // The game's start on these values: "GameScene" built and two frames run, for inputs whose first
  // byte has its top bit set (under the sanitizers a scene costs ~100 ms, the rest well under 1).
  std::vector<CardDB> catalogue = Catalogue::Get().CardDBs();
  std::vector<OpponentCardDB> specials = Catalogue::Get().OpponentCardDBs();
  if (size > 0 && (data[0] & 0x80)) {
    Engine::Reset();
    SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}});
    SceneManager::LoadScene("GameScene");
    Engine::Get().Frame(1.0 / 60);
    Engine::Get().Frame(1.0 / 60);
    GameManager* gm = GameManager::Instance();
    CR_FUZZ_CHECK(gm);
    CR_FUZZ_CHECK(gm->cardManager->cardDBs.size() == catalogue.size());
    Engine::Reset();
  }
  const int stage = Load(store, kStageNum);
  CR_FUZZ_CHECK(stage >= 0 && stage <= kMaxStageNum);
  const int tmp = Load(store, kTmpStageNum);
  CR_FUZZ_CHECK(tmp >= 0 && tmp <= kMaxStageNum);
  const float percentage = Load(store, kPercentage);
  CR_FUZZ_CHECK(percentage >= 0 && percentage <= 1);
  (void)Load(store, kIsTradeUI);
  (void)Load(store, kIsCardPackOpened);
  (void)Load(store, kIsReview);
  (void)Load(store, kIsReviewed);

  // The lists as every reader takes them, saved and read back: the same records, and whatever
  // the saved list held past them is still there.
  const std::vector<CardDB> cards = CardRecords::LoadCardDBs(store, catalogue);
  const std::vector<OpponentCardDB> opponents = CardRecords::LoadOpponentCardDBs(store, specials);
  CR_FUZZ_CHECK(cards.size() == catalogue.size() && opponents.size() == specials.size());
  const nlohmann::json before = Load(store, kCardDB);
  {
    SaveBatch batch(store);
    CardRecords::SaveCardDBs(store, cards);
    CardRecords::SaveOpponentCardDBs(store, opponents);
    CR_FUZZ_CHECK(batch.Commit());
  }
  CR_FUZZ_CHECK(CardRecords::LoadCardDBs(store, catalogue) == cards);
  CR_FUZZ_CHECK(CardRecords::LoadOpponentCardDBs(store, specials) == opponents);
  const nlohmann::json after = Load(store, kCardDB);
  if (before.is_array() && before.size() > cards.size()) {
    CR_FUZZ_CHECK(after.size() == before.size());
    for (std::size_t i = cards.size(); i < before.size(); ++i) CR_FUZZ_CHECK(after[i] == before[i]);
  }
  (void)store.Dump();

  Services::Reset();
  RemoveStore(path);
  return 0;
}

}  // namespace cr::fuzz
