#pragma once
// The game's progress store: typed values under string keys in one SQLite table.
//
// Types are int (32-bit), bool, float and JSON (lists of records go in as JSON). A value keeps the
// type it was saved with; reading it as another type yields the caller's default and logs a
// warning naming the key and both types. The check is strict: int and bool are different types,
// and so are int and float.
//
// Outside a batch, every Save*/Delete* call is its own transaction and is on disk when it returns
// (WAL journal with synchronous=FULL). A call that could not store its value logs an error and
// returns false.
//
// One action of the game, one transaction: the saves one action makes (the end of a stage, a
// trade, a pack's grant) go into a SaveBatch, so that a crash leaves the store as it was before
// the action or as it is after it, never half-way:
//
//   {
//     SaveBatch batch(store);                      // opens the action's transaction
//     Save(store, kStageNum, stage);               // joins it (same keys, values, order)
//     CardRecords::SaveCardDBs(store, cards);      // joins it
//   }                                              // closing commits both together
//   SceneManager::LoadScene(...);
//
// See SaveBatch below for nesting and results.
//
// Open() never silently loses a file: one that is not a readable store is renamed to
// "<path>.corrupt-<n>" (first free n) and a fresh store is made at the path. When no store can be
// made at the path, Open() falls back to an in-memory store and says so in the log, so the game
// still runs. ":memory:" opens an in-memory database through the same code (tests).
//
// Main thread only: the store holds prepared statements and no lock. The owner (the app) keeps the
// one instance for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace cr {

class SaveStore {
 public:
  // Null only when SQLite cannot even open an in-memory database.
  static std::unique_ptr<SaveStore> Open(const std::string& path);
  // save.db in the application's data folder `appFolder` (a single folder name, given by the
  // front-end): $XDG_DATA_HOME/APP/save.db, else $HOME/.local/share/APP/save.db, else APP/save.db
  // under the working directory.
  static std::string DefaultPath(const std::string& appFolder);

  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // The database in use: the path given to Open(), or ":memory:" after a fallback.
  const std::string& Path() const { return path_; }

  bool HasKey(const std::string& key) const;

  bool SaveInt(const std::string& key, int value);
  bool SaveBool(const std::string& key, bool value);
  bool SaveFloat(const std::string& key, float value);
  bool SaveJson(const std::string& key, const nlohmann::json& value);

  int LoadInt(const std::string& key, int def) const;
  bool LoadBool(const std::string& key, bool def) const;
  float LoadFloat(const std::string& key, float def) const;
  nlohmann::json LoadJson(const std::string& key, const nlohmann::json& def) const;

  bool DeleteKey(const std::string& key);
  bool DeleteAll();

  // True while a SaveBatch is open on this store.
  bool InBatch() const { return batchDepth_ > 0; }
  // Transactions committed since the store was opened: one per lone save or delete, one per batch.
  std::uint64_t Transactions() const { return transactions_; }

  // Every key, in byte order.
  std::vector<std::string> Keys() const;
  // One "key type value" line per key, in byte order of the keys; floats in their shortest exact
  // form, JSON compact. The same contents always give the same text.
  std::string Dump() const;

 private:
  friend class SaveBatch;
  struct Row;
  void BeginBatch();
  bool EndBatch();

  SaveStore(sqlite3* db, std::string path);
  // A store on `path`, or null with `reason` set; `notReadable` tells a file that is not a store
  // (to be moved aside) from one that cannot be reached at all (left alone).
  static std::unique_ptr<SaveStore> TryOpen(const std::string& path, std::string& reason, bool& notReadable);
  bool Fetch(const std::string& key, Row& row) const;
  void BindUpsert(const std::string& key, const char* type);
  bool Run(sqlite3_stmt* stmt, const std::string& what);

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* listAll_ = nullptr;
  std::uint64_t transactions_ = 0;
  int batchDepth_ = 0;
  int batchWrites_ = 0;
  bool batchFailed_ = false;
};

// The saves of one game action, committed as one transaction (see the top of this file).
//
// - Open one at the start of the action's saves, on the store the action saves to; every Save*,
//   Delete* and SaveKey Save() on that store until it closes joins the batch.
// - The batch commits when it goes out of scope, or earlier with Commit(), which says whether the
//   whole batch landed. Close it before loading the next scene, so the scene reads committed progress.
// - Batches nest: one opened while another is open on the same store joins the outer one, and
//   only the outermost commits. A helper that saves may therefore open its own batch and still be
//   called from inside a bigger action.
// - Reads inside the batch see its saves. Saves inside a batch return false only when the value
//   could not be taken at all; whether it reached the disk is Commit()'s answer.
// Main thread only, like the store.
class SaveBatch {
 public:
  explicit SaveBatch(SaveStore& store);
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  // Closes the batch now. True when every save of the action is on disk (for a nested batch: when
  // nothing in it has failed so far; the outermost one decides).
  bool Commit();

 private:
  SaveStore* store_;
  bool open_ = true;
  bool result_ = true;
};

}  // namespace cr
