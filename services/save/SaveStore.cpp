#include "services/save/SaveStore.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/core/Debug.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMemory = ":memory:";
constexpr const char* kInt = "int";
constexpr const char* kBool = "bool";
constexpr const char* kFloat = "float";
constexpr const char* kJson = "json";

// The store is a handful of small rows: checkpoint often so the WAL stays a few hundred KiB and its
// pages are rewritten in place (an append that grows the file costs more at each fsync).
constexpr const char* kPragmas =
    "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=100; PRAGMA journal_size_limit=1048576;";

// Codes that say the bytes on disk are not a database we can read. Everything else (busy, I/O
// error, permission, out of memory) says nothing about the file, so it is never moved aside.
bool IsNotReadable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs `sql` and collects the first column of every row as text; returns the SQLite code.
int Collect(sqlite3* db, const char* sql, std::vector<std::string>& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rc;
}

// Hard-links the file to the first free "<path>.corrupt-<n>" and then unlinks the original, so an
// earlier copy is never replaced; falls back to a checked rename where hard links are not allowed.
bool MoveNoReplace(const std::string& from, const std::string& to, std::string& error) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0) {
      error = fmt::format("cannot remove {}: {}", from, std::strerror(errno));
      ::unlink(to.c_str());
      return false;
    }
    return true;
  }
  if (errno == EEXIST) {
    error = "exists";
    return false;
  }
  std::error_code ec;
  if (fs::exists(to, ec)) {
    error = "exists";
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = fmt::format("cannot rename {} to {}: {}", from, to, std::strerror(errno));
    return false;
  }
  return true;
}

// Moves the store and its journal files aside together: a stale WAL left beside a fresh database
// would be replayed into it.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  for (int n = 1; n < 10000; ++n) {
    aside = fmt::format("{}.corrupt-{}", path, n);
    std::error_code ec;
    bool taken = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      if (fs::exists(aside + suffix, ec)) taken = true;
    if (taken) continue;
    if (!MoveNoReplace(path, aside, error)) {
      if (error == "exists") continue;
      return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      const std::string side = path + suffix;
      if (fs::exists(side, ec) && !MoveNoReplace(side, aside + suffix, error)) return false;
    }
    return true;
  }
  error = "no free name";
  return false;
}

// SQLite takes a file too short to hold a header for an empty database and would write over it, so
// anything present that does not begin with the SQLite header is caught here first.
bool LooksLikeSomethingElse(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return false;
  static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminating zero
  char head[sizeof kHeader] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0;
}

void WarnWrongType(const std::string& key, const std::string& stored, const char* wanted) {
  Debug::LogWarning(
      fmt::format("save key \"{}\" is stored as {} but was read as {}; using the default", key, stored, wanted));
}

void WarnBadValue(const std::string& key, const char* type) {
  Debug::LogWarning(fmt::format("save key \"{}\" holds an unreadable {} value; using the default", key, type));
}

}  // namespace

struct SaveStore::Row {
  std::string type;
  int storage = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string text;
};

SaveStore::SaveStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SaveStore::~SaveStore() {
  for (sqlite3_stmt* stmt : {upsert_, select_, delete_, deleteAll_, listAll_}) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

std::string SaveStore::DefaultPath(const std::string& appFolder) {
  // Relative XDG values are to be ignored, as the base-directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / appFolder / "save.db").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / appFolder / "save.db").string();
  return (fs::path(appFolder) / "save.db").string();
}

std::unique_ptr<SaveStore> SaveStore::TryOpen(const std::string& path, std::string& reason, bool& notReadable) {
  notReadable = false;
  if (path != kMemory && LooksLikeSomethingElse(path)) {
    reason = "it is not an SQLite database";
    notReadable = true;
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SaveStore> store(new SaveStore(db, path));
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_db_readonly(db, "main") == 1) {
    reason = "the file is read-only";
    return nullptr;
  }

  // Reads every page of the (small) file: a truncated or scribbled store shows up here, at start,
  // and not in the middle of a run.
  std::vector<std::string> rows;
  rc = Collect(db, "PRAGMA quick_check(1)", rows, reason);
  if (rc != SQLITE_OK) {
    notReadable = IsNotReadable(rc);
    return nullptr;
  }
  if (rows.empty() || rows.front() != "ok") {
    reason = rows.empty() ? "integrity check gave no answer" : "integrity check: " + rows.front();
    notReadable = true;
    return nullptr;
  }

  rows.clear();
  if ((rc = Collect(db, "SELECT name FROM pragma_table_info('kv')", rows, reason)) != SQLITE_OK) {
    notReadable = IsNotReadable(rc);
    return nullptr;
  }
  if (rows.empty()) {
    std::vector<std::string> tables;
    rc = Collect(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'", tables, reason);
    if (rc != SQLITE_OK) {
      notReadable = IsNotReadable(rc);
      return nullptr;
    }
    if (!tables.empty()) {
      reason = fmt::format("it is another database: no kv table, but {}", fmt::join(tables, ", "));
      notReadable = true;
      return nullptr;
    }
    rc = sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      notReadable = IsNotReadable(rc);
      return nullptr;
    }
  } else if (rows != std::vector<std::string>{"key", "type", "value"}) {
    reason = fmt::format("its kv table has the columns {}", fmt::join(rows, ", "));
    notReadable = true;
    return nullptr;
  }

  struct Statement {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Statement statements[] = {
      {&store->upsert_,
       "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&store->select_, "SELECT type, value FROM kv WHERE key = ?1"},
      {&store->delete_, "DELETE FROM kv WHERE key = ?1"},
      {&store->deleteAll_, "DELETE FROM kv"},
      {&store->listAll_, "SELECT key, type, value FROM kv ORDER BY key COLLATE BINARY"},
  };
  for (const Statement& s : statements) {
    rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      // A kv table with our column names that still refuses our statements (a view, say) is not ours.
      notReadable = IsNotReadable(rc) || (rc & 0xff) == SQLITE_ERROR;
      return nullptr;
    }
  }

  // Only now that the file is known to be ours: switching the journal writes to its header.
  rows.clear();
  if ((rc = Collect(db, "PRAGMA journal_mode=WAL", rows, reason)) != SQLITE_OK) {
    notReadable = IsNotReadable(rc);
    return nullptr;
  }
  const std::string mode = rows.empty() ? "" : rows.front();
  if (mode != "wal" && mode != "memory")
    Debug::LogWarning(fmt::format("save store {} cannot use a WAL journal; saving with the {} journal", path, mode));
  if (sqlite3_exec(db, kPragmas, nullptr, nullptr, nullptr) != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    return nullptr;
  }

  return store;
}

std::unique_ptr<SaveStore> SaveStore::Open(const std::string& path) {
  constexpr const char* kLost = "using an in-memory store; progress will not be kept after the game closes";
  std::string reason;
  bool notReadable = false;
  std::unique_ptr<SaveStore> store;
  bool tryFile = true;
  if (path != kMemory) {
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::exists(parent, ec) && !fs::create_directories(parent, ec) && ec) {
      Debug::LogError(fmt::format("save store {} could not be opened (cannot create {}: {}); {}", path, parent.string(),
                                  ec.message(), kLost));
      tryFile = false;
    }
  }
  if (tryFile) {
    store = TryOpen(path, reason, notReadable);
    if (store) return store;
    if (notReadable) {
      std::string aside;
      std::string error;
      if (MoveAside(path, aside, error)) {
        Debug::LogError(fmt::format("save store {} is not readable ({}); moved aside to {}; starting a fresh store",
                                    path, reason, aside));
        store = TryOpen(path, reason, notReadable);
        if (store) return store;
        Debug::LogError(fmt::format("save store {} could not be opened ({}); {}", path, reason, kLost));
      } else {
        Debug::LogError(fmt::format("save store {} is not readable ({}) and could not be moved aside ({}); {}", path,
                                    reason, error, kLost));
      }
    } else {
      Debug::LogError(fmt::format("save store {} could not be opened ({}); {}", path, reason, kLost));
    }
  }
  store = TryOpen(kMemory, reason, notReadable);
  if (!store) Debug::LogError(fmt::format("save store: not even an in-memory store could be opened ({})", reason));
  return store;
}

bool SaveStore::Run(sqlite3_stmt* stmt, const std::string& what) {
  const int rc = sqlite3_step(stmt);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) {
    Debug::LogError(fmt::format("save store {}: could not {} ({})", path_, what, sqlite3_errmsg(db_)));
    // Half an action is never committed: the batch rolls back as a whole.
    if (InBatch()) batchFailed_ = true;
  } else if (InBatch()) {
    ++batchWrites_;
  } else {
    ++transactions_;
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

bool SaveStore::Fetch(const std::string& key, Row& row) const {
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(select_);
  const bool found = rc == SQLITE_ROW;
  if (found) {
    const unsigned char* type = sqlite3_column_text(select_, 0);
    row.type = type ? reinterpret_cast<const char*>(type) : "";
    // One accessor per storage class: a second one would convert the value under the first.
    row.storage = sqlite3_column_type(select_, 1);
    if (row.storage == SQLITE_INTEGER) {
      row.integer = sqlite3_column_int64(select_, 1);
      row.real = static_cast<double>(row.integer);
    } else if (row.storage == SQLITE_FLOAT) {
      row.real = sqlite3_column_double(select_, 1);
    } else if (row.storage == SQLITE_TEXT) {
      row.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 1)),
                      static_cast<std::size_t>(sqlite3_column_bytes(select_, 1)));
    }
  } else if (rc != SQLITE_DONE) {
    Debug::LogError(fmt::format("save store {}: could not read \"{}\" ({})", path_, key, sqlite3_errmsg(db_)));
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return found;
}

bool SaveStore::HasKey(const std::string& key) const {
  Row row;
  return Fetch(key, row);
}

void SaveStore::BindUpsert(const std::string& key, const char* type) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
}

bool SaveStore::SaveInt(const std::string& key, int value) {
  BindUpsert(key, kInt);
  sqlite3_bind_int64(upsert_, 3, value);
  return Run(upsert_, fmt::format("save \"{}\"", key));
}

bool SaveStore::SaveBool(const std::string& key, bool value) {
  BindUpsert(key, kBool);
  sqlite3_bind_int64(upsert_, 3, value ? 1 : 0);
  return Run(upsert_, fmt::format("save \"{}\"", key));
}

bool SaveStore::SaveFloat(const std::string& key, float value) {
  BindUpsert(key, kFloat);
  // SQLite keeps NaN as NULL; LoadFloat reads a NULL float back as NaN.
  sqlite3_bind_double(upsert_, 3, static_cast<double>(value));
  return Run(upsert_, fmt::format("save \"{}\"", key));
}

void SaveStore::BeginBatch() {
  if (batchDepth_++ > 0) return;
  batchFailed_ = false;
  batchWrites_ = 0;
  // Deferred: the write lock is taken by the first save, not by opening the batch.
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Debug::LogError(fmt::format("save store {}: could not begin a transaction ({})", path_, sqlite3_errmsg(db_)));
    batchFailed_ = true;
  }
}

bool SaveStore::EndBatch() {
  if (batchDepth_ == 0) return false;
  if (--batchDepth_ > 0) return !batchFailed_;
  bool ok = !batchFailed_;
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Debug::LogError(fmt::format("save store {}: could not commit the action's saves ({})", path_, sqlite3_errmsg(db_)));
    ok = false;
  }
  if (ok && batchWrites_ > 0) ++transactions_;
  if (!ok) {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Debug::LogError(fmt::format("save store {}: the action's saves were not kept", path_));
  }
  batchFailed_ = false;
  return ok;
}

SaveBatch::SaveBatch(SaveStore& store) : store_(&store) { store_->BeginBatch(); }

SaveBatch::~SaveBatch() { Commit(); }

bool SaveBatch::Commit() {
  if (open_) {
    open_ = false;
    result_ = store_->EndBatch();
  }
  return result_;
}

bool SaveStore::SaveJson(const std::string& key, const nlohmann::json& value) {
  std::string text;
  try {
    text = value.dump();
  } catch (const nlohmann::json::exception& e) {
    // Strings that are not UTF-8 cannot be written as JSON; refuse rather than store altered text.
    Debug::LogError(fmt::format("save store {}: could not save \"{}\" ({})", path_, key, e.what()));
    if (InBatch()) batchFailed_ = true;
    return false;
  }
  BindUpsert(key, kJson);
  sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  return Run(upsert_, fmt::format("save \"{}\"", key));
}

int SaveStore::LoadInt(const std::string& key, int def) const {
  Row row;
  if (!Fetch(key, row)) return def;
  if (row.type != kInt) {
    WarnWrongType(key, row.type, kInt);
    return def;
  }
  if (row.storage != SQLITE_INTEGER || row.integer < INT_MIN || row.integer > INT_MAX) {
    WarnBadValue(key, kInt);
    return def;
  }
  return static_cast<int>(row.integer);
}

bool SaveStore::LoadBool(const std::string& key, bool def) const {
  Row row;
  if (!Fetch(key, row)) return def;
  if (row.type != kBool) {
    WarnWrongType(key, row.type, kBool);
    return def;
  }
  if (row.storage != SQLITE_INTEGER || (row.integer != 0 && row.integer != 1)) {
    WarnBadValue(key, kBool);
    return def;
  }
  return row.integer == 1;
}

float SaveStore::LoadFloat(const std::string& key, float def) const {
  Row row;
  if (!Fetch(key, row)) return def;
  if (row.type != kFloat) {
    WarnWrongType(key, row.type, kFloat);
    return def;
  }
  if (row.storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  if (row.storage != SQLITE_FLOAT && row.storage != SQLITE_INTEGER) {
    WarnBadValue(key, kFloat);
    return def;
  }
  return static_cast<float>(row.real);
}

nlohmann::json SaveStore::LoadJson(const std::string& key, const nlohmann::json& def) const {
  Row row;
  if (!Fetch(key, row)) return def;
  if (row.type != kJson) {
    WarnWrongType(key, row.type, kJson);
    return def;
  }
  nlohmann::json value(nlohmann::json::value_t::discarded);
  if (row.storage == SQLITE_TEXT) value = nlohmann::json::parse(row.text, nullptr, false);
  if (value.is_discarded()) {
    WarnBadValue(key, kJson);
    return def;
  }
  return value;
}

bool SaveStore::DeleteKey(const std::string& key) {
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return Run(delete_, fmt::format("delete \"{}\"", key));
}

bool SaveStore::DeleteAll() { return Run(deleteAll_, "delete every key"); }

std::vector<std::string> SaveStore::Keys() const {
  std::vector<std::string> keys;
  while (sqlite3_step(listAll_) == SQLITE_ROW)
    if (const unsigned char* key = sqlite3_column_text(listAll_, 0))
      keys.emplace_back(reinterpret_cast<const char*>(key));
  sqlite3_reset(listAll_);
  return keys;
}

std::string SaveStore::Dump() const {
  std::string out;
  while (sqlite3_step(listAll_) == SQLITE_ROW) {
    // A file written by another tool may hold rows no key can reach (NULL keys): not part of the store.
    const unsigned char* rawKey = sqlite3_column_text(listAll_, 0);
    if (!rawKey) continue;
    const char* key = reinterpret_cast<const char*>(rawKey);
    const unsigned char* rawType = sqlite3_column_text(listAll_, 1);
    const std::string type = rawType ? reinterpret_cast<const char*>(rawType) : "";
    const int storage = sqlite3_column_type(listAll_, 2);
    std::string value;
    if (type == kBool && storage == SQLITE_INTEGER) {
      value = sqlite3_column_int64(listAll_, 2) != 0 ? "true" : "false";
    } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
      const float f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(listAll_, 2));
      value = fmt::format("{}", f);
    } else {
      const unsigned char* text = sqlite3_column_text(listAll_, 2);
      value = text ? reinterpret_cast<const char*>(text) : "null";
    }
    out += fmt::format("{} {} {}\n", key, type, value);
  }
  sqlite3_reset(listAll_);
  return out;
}

}  // namespace cr
