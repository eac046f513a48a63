#pragma once
// The game's progress store: typed values under string keys in one SQLite table.
//
// Types are int (32-bit), bool, float and JSON (lists of records go in as JSON). A value keeps the
// type it was saved with. Reading it as another type yields the caller's default and logs a
// warning naming the key and both types; the one lenient read is LoadInt, which takes an integral
// number however it was stored (float 12.0, text "12"), as older saves and other tools wrote them.
// A value the game cannot read is copied once into the table "rejected" of the same file (with
// the time and why) before anything can write over it, and the warning says so; that holds too for
// a value written over without being read first (one the write's type could not have read).
//
// Saving. The whole store is read into memory when it opens; reads never touch the disk. A save
// changes the value in memory at once and then writes it. Outside a batch each Save*/Delete* call
// is its own transaction, on disk when it returns (WAL journal, synchronous=FULL). A write never
// waits more than a few milliseconds for a lock. A write that fails is kept and retried (with the
// next save, and by Retry(), which the front-end calls every frame); the latest value of each key
// wins. Failing is said once (an error in the log and Problem()), and landing again once more.
// Save* returns false when its value is not on disk yet (or could not be taken at all).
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
// Opening. The file under the store (which file a path names, its lock, read-only, moving a bad
// file aside) is SaveFile's; see services/save/SaveFile.h. One game a save: a second Open of the
// same file, through any path, from this process or another, fails and says which process holds
// it. A file that is not a readable store is renamed to "<file>.corrupt-<n>" and a fresh store is
// made in its place. A file that can be read but not written opens read-only with its progress
// (ReadOnly(), Notice()); its saves stay in memory. Anything else that keeps a store from opening
// (a folder at the path, a read-only folder with no store yet, a dangling link, a locked file, a
// full disk) makes Open() return null and say why in words. ":memory:" opens an in-memory database
// through the same code (tests, scripts without --save).
//
// Format. The file says which format it holds (SQLite's user_version). An older one is brought up
// to date as it opens, in one transaction; a newer game's file opens read-only, saying so, and is
// never moved aside.
//
// Main thread only: the store holds prepared statements and no lock of its own. The owner (the
// app) keeps the one instance for the whole run.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace cr {

class SaveFile;

class SaveStore {
 public:
  // Null when no store can be had at `path`; `error` (when given) then says why, in words, with
  // the path. ":memory:" is null only when SQLite cannot even open an in-memory database.
  static std::unique_ptr<SaveStore> Open(const std::string& path, std::string* error = nullptr);
  // save.db in the application's data folder `appFolder` (a single folder name, given by the
  // front-end): $XDG_DATA_HOME/APP/save.db, else $HOME/.local/share/APP/save.db, else APP/save.db
  // under the working directory.
  static std::string DefaultPath(const std::string& appFolder);

  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // The path given to Open().
  const std::string& Path() const { return path_; }
  // The file in use: Path() with symbolic links resolved.
  const std::string& File() const { return file_; }
  // Opened read-only: progress is read, but saves cannot reach the file.
  bool ReadOnly() const { return readOnly_; }
  // What the player should know about this store since it opened (read-only, a file moved aside,
  // saves failing); empty when there is nothing to say.
  std::string Notice() const;
  // Saves are failing right now: why, in words; empty when everything saved has landed.
  const std::string& Problem() const { return problem_; }

  bool HasKey(const std::string& key) const;

  bool SaveInt(const std::string& key, int value);
  bool SaveBool(const std::string& key, bool value);
  bool SaveFloat(const std::string& key, float value);
  bool SaveJson(const std::string& key, const nlohmann::json& value);
  // Stores `text` as the JSON value of `key`, exactly as SaveJson stores the value whose compact
  // dump() it is. For callers that write their records straight to text (no JSON tree on a hot
  // path); they must give exactly what dump() would, which their tests check against dump().
  bool SaveJsonText(const std::string& key, std::string text);

  int LoadInt(const std::string& key, int def) const;
  bool LoadBool(const std::string& key, bool def) const;
  float LoadFloat(const std::string& key, float def) const;
  nlohmann::json LoadJson(const std::string& key, const nlohmann::json& def) const;
  // The stored text of `key` when it holds a JSON value (as SaveJson wrote it, or another tool);
  // null when the key is absent or holds another type. Nothing is checked or logged: a caller that
  // cannot use the text as it stands reads the value with LoadJson.
  const std::string* JsonText(const std::string& key) const;

  bool DeleteKey(const std::string& key);
  bool DeleteAll();

  // Copies the stored row of `key` into the table "rejected" (once a run for each key), before the
  // game writes over a value it could only partly read; `why` goes with it. Returns where the copy
  // is kept, in words, for the caller's warning.
  std::string KeepAside(const std::string& key, const std::string& why) const;

  // True while a SaveBatch is open on this store.
  bool InBatch() const { return batchDepth_ > 0; }
  // Transactions committed since the store was opened: one per lone save or delete, one per batch.
  std::uint64_t Transactions() const { return transactions_; }
  // Saves made but not yet on disk.
  bool Pending() const { return !pending_.empty(); }
  // Writes what is pending, in one transaction. True when nothing is left pending. Does nothing
  // inside a batch, and on a read-only store only reports.
  bool Retry();
  // Retry() at most every `everySeconds` of the given clock: the front-end calls it each frame.
  bool RetryDue(double nowSeconds, double everySeconds = 1.0);

  // Called just before each transaction is written (tests use it to time crashes).
  void SetCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }
  // Called with Problem() whenever it changes: once when saves start failing, once (with "") when
  // they land again.
  void SetProblemListener(std::function<void(const std::string&)> listener) { problemListener_ = std::move(listener); }

  // Every key, in byte order.
  std::vector<std::string> Keys() const;
  // One "key type value" line per key, in byte order of the keys; floats in their shortest exact
  // form, JSON compact. The same contents always give the same text.
  std::string Dump() const;

 private:
  friend class SaveBatch;
  struct Row {
    std::string type;
    int storage = 5;  // SQLITE_NULL
    std::int64_t integer = 0;
    double real = 0;
    std::string text;  // TEXT and BLOB bytes; for REAL of a non-float type, SQLite's text of it
  };
  struct Op {
    enum Kind { kPut, kDelete, kDeleteAll, kReject } kind;
    std::string key;
    Row row;
    std::string why;  // Reject
    std::string at;   // Reject: when
  };

  SaveStore(sqlite3* db, std::string path);
  static std::unique_ptr<SaveStore> TryOpen(const std::string& file, bool readOnly, std::string& reason,
                                            bool& notReadable, int& code);
  bool LoadAll(std::string& reason);
  const Row* Find(const std::string& key) const;
  static bool ReadsAs(const Row& stored, const std::string& type);
  void KeepBeforeWriting(const std::string& key, const std::string& type);
  bool Put(const std::string& key, Row row);
  void AddOp(std::vector<Op>& ops, Op op) const;
  bool Write(std::vector<Op>& ops);
  bool Flush();
  void SetProblem(std::string problem);
  bool Reject(const std::string& key, const Row& row, const std::string& why) const;
  void WarnUnreadable(const std::string& key, const Row& row, const char* wanted) const;
  void BeginBatch();
  bool EndBatch();

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string file_;
  std::unique_ptr<SaveFile> fileLayer_;  // none in memory; let go after the database is closed
  bool readOnly_ = false;
  std::string openNotice_;
  std::string newerNotice_;  // a newer game's file: why it is only read
  std::string problem_;
  std::map<std::string, Row> rows_;
  mutable std::vector<Op> pending_;  // mutable: a read may queue a copy of a row it cannot read
  mutable std::set<std::string> rejected_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* reject_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;   // prepared on the first write: a commit is not parsed each time
  sqlite3_stmt* commit_ = nullptr;
  std::uint64_t transactions_ = 0;
  int batchDepth_ = 0;
  bool batchRefused_ = false;
  std::vector<Op> batchOps_;
  std::map<std::string, std::optional<Row>> batchUndo_;  // a key's value before the batch changed it
  double lastRetry_ = -1e300;
  std::function<void()> commitHook_;
  std::function<void(const std::string&)> problemListener_;
};

// The saves of one game action, committed as one transaction (see the top of this file).
//
// - Open one at the start of the action's saves, on the store the action saves to; every Save*,
//   Delete* and SaveKey Save() on that store until it closes joins the batch.
// - The batch commits when it goes out of scope, or earlier with Commit(), which says whether the
//   whole batch landed. Close it before loading the next scene, so the scene starts from landed
//   progress.
// - Batches nest: one opened while another is open on the same store joins the outer one, and
//   only the outermost commits. A helper that saves may therefore open its own batch and still be
//   called from inside a bigger action.
// - Reads inside the batch see its saves. A batch one of whose values could not be taken at all
//   (a JSON string that is not UTF-8) keeps none of its saves, in memory or on disk. A batch whose
//   commit fails stays pending whole and lands whole with a later retry.
// Main thread only, like the store.
class SaveBatch {
 public:
  explicit SaveBatch(SaveStore& store);
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  // Closes the batch now. True when every save of the action is on disk (for a nested batch: when
  // nothing in it has been refused so far; the outermost one decides).
  bool Commit();

 private:
  SaveStore* store_;
  bool open_ = true;
  bool result_ = true;
};

}  // namespace cr
