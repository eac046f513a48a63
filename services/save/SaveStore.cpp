#include "services/save/SaveStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "services/save/SaveFile.h"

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

// Whether the store can keep a WAL here. The web page's SQLite is built without one (its file system
// has no shared memory for it): there the delete journal is the plan, not a fallback to warn about.
bool WalAvailable() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return sqlite3_compileoption_used("OMIT_WAL") == 0;
#endif
}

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

// The reason an SQLite call failed, in words a player can act on.
std::string Words(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  const int sys = db ? sqlite3_system_errno(db) : 0;
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (primary) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the file is read-only (" + detail + ")";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program has the file locked";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "permission denied";
    case SQLITE_CANTOPEN:
      return sys == EACCES || sys == EPERM || sys == EROFS ? "the file or its folder cannot be written (permission denied)"
                                                           : "the file or a journal beside it cannot be opened";
    case SQLITE_IOERR:
      if (sys == ENOSPC || sys == EDQUOT) return "the disk is full";
      return sys != 0 ? fmt::format("the disk reported an error ({})", std::strerror(sys))
                      : fmt::format("the disk reported an error ({})", detail);
    case SQLITE_NOMEM: return "out of memory";
    default: return detail;
  }
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// `text` as valid UTF-8, each byte that does not fit replaced by U+FFFD; true when
// something was replaced.
bool MendUtf8(const std::string& text, std::string& out) {
  bool mended = false;
  out.clear();
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    std::size_t len = 0;
    std::uint32_t min = 0;
    if (c < 0x80) len = 1;
    else if ((c & 0xE0) == 0xC0) len = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0) len = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0) len = 4, min = 0x10000;
    bool ok = len > 0 && i + len <= n;
    std::uint32_t cp = len == 1 ? c : (len == 2 ? c & 0x1F : (len == 3 ? c & 0x0F : c & 0x07));
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.append(text, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      mended = true;
      ++i;
    }
  }
  return mended;
}

// An integral number however it was stored: an integer, a float with no fraction, or decimal text
// ("12", "-3", "12.0") that is nothing else.
std::optional<std::int64_t> Integral(int storage, std::int64_t integer, double real, const std::string& text) {
  auto fromReal = [](double d) -> std::optional<std::int64_t> {
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  };
  if (storage == SQLITE_INTEGER) return integer;
  if (storage == SQLITE_FLOAT) return fromReal(real);
  if (storage != SQLITE_TEXT || text.empty() || text.size() > 40) return std::nullopt;
  for (const char ch : text)
    if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '+' || ch == '.')) return std::nullopt;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long ll = std::strtoll(begin, &end, 10);
  if (errno == 0 && end == begin + text.size()) return ll;
  errno = 0;
  const double d = std::strtod(begin, &end);
  if (errno != 0 || end != begin + text.size()) return std::nullopt;
  return fromReal(d);
}

// The store's format, kept in the file's user_version. A file of an older version is brought up
// to date when it opens, every step it needs and the new number in one transaction, so the file is
// at its old version or the new one, never between; a newer game's file is only read.
constexpr int kFormatVersion = 1;
constexpr const char* kCreateKv = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);";
// kUpgrades[v] brings a file of version v to v + 1 (empty when only the number changes).
constexpr const char* kUpgrades[kFormatVersion] = {
    "",  // 0 to 1: the kv table as it was; from now on the file says which format it holds
};

bool Upgrade(sqlite3* db, int from, bool hasKv, std::string& reason) {
  std::string sql = "BEGIN IMMEDIATE;";
  if (!hasKv) sql += kCreateKv;
  for (int v = std::max(from, 0); v < kFormatVersion; ++v) sql += kUpgrades[v];
  sql += fmt::format("PRAGMA user_version={};COMMIT;", kFormatVersion);
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  reason = Words(db, rc);
  if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

std::string NewerWords(long long version) {
  return fmt::format(
      "the save file was written by a newer version of the game (save format {}; this game reads "
      "formats up to {})",
      version, kFormatVersion);
}

// SQLite's multi-line messages (an integrity report) as one line of the log.
std::string OneLine(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) out += (out.empty() ? "" : "; ") + line;
    at = end + 1;
  }
  return out;
}

constexpr int kOpenBusyMs = 1000;  // opening happens before play: it may wait for another program a while
constexpr int kFrameBusyMs = 2;    // a save in a frame never waits longer than this for a lock

}  // namespace

SaveStore::SaveStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)), file_(path_) {}

SaveStore::~SaveStore() {
  // Whatever is still pending gets one last try (a few milliseconds at most).
  if (!pending_.empty() && batchDepth_ == 0) Flush();
  for (sqlite3_stmt* stmt : {upsert_, delete_, deleteAll_, reject_, begin_, commit_}) sqlite3_finalize(stmt);
  sqlite3_close(db_);
  // Only now the file's locks go: closing the file's own descriptor before SQLite is done with it
  // would drop SQLite's locks on it too.
  fileLayer_.reset();
}

std::string SaveStore::DefaultPath(const std::string& appFolder) {
  // Relative XDG values are to be ignored, as the base-directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / appFolder / "save.db").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / appFolder / "save.db").string();
  return (fs::path(appFolder) / "save.db").string();
}

std::string SaveStore::Notice() const {
  std::string out = openNotice_;
  if (!problem_.empty()) out += (out.empty() ? "" : "; ") + problem_;
  return out;
}

std::unique_ptr<SaveStore> SaveStore::TryOpen(const std::string& file, bool readOnly, std::string& reason,
                                              bool& notReadable, int& code) {
  notReadable = false;
  code = SQLITE_OK;
  if (file != kMemory && SaveFile::NotAStore(file, reason)) {
    notReadable = true;
    return nullptr;
  }
  sqlite3* db = nullptr;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // A read-only store is read whole once, here, and never again, so it is read as a file nobody
  // changes: SQLite then makes no shared-memory or WAL file beside it (which a read-only folder
  // would refuse an ordinary user, and root would leave behind). Only a WAL that a crash left with
  // commits in it needs SQLite's own reading, which replays it.
  std::error_code ec;
  const bool walLeft = file != kMemory && std::filesystem::file_size(file + "-wal", ec) > 0 && !ec;
  int rc =
      readOnly && file != kMemory && !walLeft ? SQLITE_CANTOPEN : sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  const int primary = (rc == SQLITE_OK && readOnly && file != kMemory &&
                       sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
                          ? sqlite3_extended_errcode(db) & 0xff
                          : rc & 0xff;
  if (readOnly && file != kMemory && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY)) {
    // Not readable SQLite's way in a folder we may not write to (it cannot make its shared-memory
    // file; an ordinary user hears that the folder is read-only): read as a file nobody changes
    // (this game holds the lock, and the folder keeps others from writing).
    sqlite3_close(db);
    db = nullptr;
    std::string uri = "file:";
    for (const char ch : file) {
      if (ch == '?' || ch == '#' || ch == '%') {
        uri += fmt::format("%{:02X}", static_cast<unsigned char>(ch));
      } else {
        uri += ch;
      }
    }
    uri += "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }
  if (rc != SQLITE_OK) {
    code = rc;
    reason = Words(db, rc);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SaveStore> store(new SaveStore(db, file));
  store->readOnly_ = readOnly;
  sqlite3_busy_timeout(db, kOpenBusyMs);
  sqlite3_extended_result_codes(db, 1);
  if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
    code = SQLITE_READONLY;
    reason = "the file is read-only";
    return nullptr;
  }
  auto failed = [&](int result) {
    code = result;
    notReadable = IsNotReadable(result);
    if (!notReadable && reason.empty()) reason = Words(db, result);
    return nullptr;
  };

  // Reads every page of the (small) file and checks the key index against the rows: a truncated
  // or scribbled store shows up here, at start, and not as a failing save in the middle of a run.
  std::vector<std::string> rows;
  rc = Collect(db, "PRAGMA integrity_check(1)", rows, reason);
  if (rc != SQLITE_OK) {
    reason = IsNotReadable(rc) ? reason : Words(db, rc);
    return failed(rc);
  }
  if (rows.empty() || rows.front() != "ok") {
    reason = rows.empty() ? "integrity check gave no answer" : "integrity check: " + OneLine(rows.front());
    notReadable = true;
    return nullptr;
  }

  // The format version comes before the shape: a newer game's file is never taken for a bad one.
  rows.clear();
  if ((rc = Collect(db, "PRAGMA user_version", rows, reason)) != SQLITE_OK) return failed(rc);
  const long long version = rows.empty() ? 0 : std::atoll(rows.front().c_str());
  const bool newer = version > kFormatVersion;
  auto notOurs = [&](std::string why) {
    reason = std::move(why);
    if (!newer) {
      notReadable = true;
    } else {
      reason = fmt::format("{}, and this game cannot read it ({})", NewerWords(version), reason);
    }
    return nullptr;
  };

  rows.clear();
  if ((rc = Collect(db, "SELECT name FROM pragma_table_info('kv')", rows, reason)) != SQLITE_OK) return failed(rc);
  const bool hasKv = !rows.empty();
  if (!hasKv) {
    std::vector<std::string> tables;
    rc = Collect(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'", tables, reason);
    if (rc != SQLITE_OK) return failed(rc);
    if (!tables.empty())
      return notOurs(fmt::format("it is another database: no kv table, but {}", fmt::join(tables, ", ")));
    if (readOnly || newer) return store;  // an empty read-only file: nothing saved, nothing to keep
  } else if (rows != std::vector<std::string>{"key", "type", "value"}) {
    return notOurs(fmt::format("its kv table has the columns {}", fmt::join(rows, ", ")));
  }
  // An empty file is a new store: made at once, at this game's format.
  if (!hasKv && !Upgrade(db, static_cast<int>(version), hasKv, reason)) return failed(sqlite3_extended_errcode(db));

  struct Statement {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Statement statements[] = {
      {&store->upsert_,
       "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&store->delete_, "DELETE FROM kv WHERE key = ?1"},
      {&store->deleteAll_, "DELETE FROM kv"},
  };
  for (const Statement& s : statements) {
    rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      code = rc;
      // A kv table with our column names that still refuses our statements (a view, say) is not ours.
      if (newer) return notOurs(reason);
      notReadable = IsNotReadable(rc) || (rc & 0xff) == SQLITE_ERROR;
      return nullptr;
    }
  }
  if (!store->LoadAll(reason)) {
    if (newer) return notOurs(reason);
    notReadable = true;
    return nullptr;
  }
  if (newer) {
    // Read as it stands: not even the journal mode is changed in a newer game's file.
    store->readOnly_ = true;
    store->newerNotice_ = fmt::format("{}: your progress is shown, but nothing new will be kept", NewerWords(version));
    return store;
  }
  if (readOnly) return store;

  // Only now that the file is known to be ours: an older format is brought up to date, and
  // switching the journal writes to its header.
  if (hasKv && version < kFormatVersion && !Upgrade(db, static_cast<int>(version), hasKv, reason))
    return failed(sqlite3_extended_errcode(db));
  rows.clear();
  const bool wal = WalAvailable();
  if ((rc = Collect(db, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", rows, reason)) != SQLITE_OK) {
    reason = Words(db, rc);
    return failed(rc);
  }
  const std::string mode = rows.empty() ? "" : rows.front();
  if (wal && mode != "wal" && mode != "memory")
    Debug::LogWarning(fmt::format("save store {} cannot use a WAL journal; saving with the {} journal", file, mode));
  if ((rc = sqlite3_exec(db, kPragmas, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    reason = Words(db, rc);
    return failed(rc);
  }
  return store;
}

bool SaveStore::LoadAll(std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(stmt)) != SQLITE_ROW) break;
    // A file written by another tool may hold rows no key can reach (NULL keys): not part of the store.
    const unsigned char* key = sqlite3_column_text(stmt, 0);
    if (!key) continue;
    Row row;
    const unsigned char* type = sqlite3_column_text(stmt, 1);
    row.type = type ? reinterpret_cast<const char*>(type) : "";
    // One accessor per storage class: a second one would convert the value under the first.
    row.storage = sqlite3_column_type(stmt, 2);
    if (row.storage == SQLITE_INTEGER) {
      row.integer = sqlite3_column_int64(stmt, 2);
      row.real = static_cast<double>(row.integer);
    } else if (row.storage == SQLITE_FLOAT) {
      row.real = sqlite3_column_double(stmt, 2);
      // Kept for Dump: SQLite's own text of a REAL that is not one of our floats.
      const unsigned char* t = sqlite3_column_text(stmt, 2);
      row.text = t ? reinterpret_cast<const char*>(t) : "";
    } else if (row.storage == SQLITE_TEXT || row.storage == SQLITE_BLOB) {
      const void* bytes = row.storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 2))
                                                     : sqlite3_column_blob(stmt, 2);
      row.text.assign(static_cast<const char*>(bytes ? bytes : ""), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
    }
    rows_[std::string(reinterpret_cast<const char*>(key), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)))] =
        std::move(row);
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) reason = Words(db_, rc);
  sqlite3_finalize(stmt);
  return ok;
}

std::unique_ptr<SaveStore> SaveStore::Open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SaveStore> {
    // Not logged: the caller says it, once, where the player sees it.
    const std::string text = fmt::format("cannot open the save store {}: {}", path, why);
    if (error) *error = text;
    return nullptr;
  };
  std::string reason;
  bool notReadable = false;
  int code = SQLITE_OK;
  if (path == kMemory) {
    auto store = TryOpen(kMemory, false, reason, notReadable, code);
    if (!store) return fail(reason);
    sqlite3_busy_timeout(store->db_, kFrameBusyMs);
    return store;
  }

  std::unique_ptr<SaveFile> file = SaveFile::Claim(path, reason);
  if (!file) return fail(reason);
  std::unique_ptr<SaveStore> store;
  const bool opened = file->Open(
      [&](const std::string& name, bool readOnly) {
        SaveFile::Attempt a;
        store = TryOpen(name, readOnly, a.reason, notReadable, code);
        if (store) {
          a.outcome = SaveFile::Outcome::Opened;
        } else if (!readOnly && (code & 0xff) == SQLITE_READONLY) {
          a.outcome = SaveFile::Outcome::ReadOnly;
        } else {
          a.outcome = notReadable ? SaveFile::Outcome::NotReadable : SaveFile::Outcome::Failed;
        }
        return a;
      },
      reason);
  if (!opened) return fail(reason);
  if (!store->newerNotice_.empty()) {
    file->SetReadOnly(store->newerNotice_);
    Debug::LogWarning("save store " + path + ": " + store->newerNotice_);
  }
  store->path_ = path;
  store->file_ = file->File();
  store->readOnly_ = store->readOnly_ || file->ReadOnly();
  store->openNotice_ = file->Notice();
  store->fileLayer_ = std::move(file);
  sqlite3_busy_timeout(store->db_, kFrameBusyMs);
  return store;
}

const SaveStore::Row* SaveStore::Find(const std::string& key) const {
  auto it = rows_.find(key);
  return it == rows_.end() ? nullptr : &it->second;
}

bool SaveStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

void SaveStore::AddOp(std::vector<Op>& ops, Op op) const {
  // The latest value of each key wins; a DeleteAll makes every earlier put or delete moot.
  if (op.kind == Op::kPut || op.kind == Op::kDelete) {
    std::erase_if(ops, [&](const Op& o) { return (o.kind == Op::kPut || o.kind == Op::kDelete) && o.key == op.key; });
  } else if (op.kind == Op::kDeleteAll) {
    std::erase_if(ops, [](const Op& o) { return o.kind == Op::kPut || o.kind == Op::kDelete; });
  }
  ops.push_back(std::move(op));
}

bool SaveStore::ReadsAs(const Row& stored, const std::string& type) {
  if (type == kInt) {
    if (stored.type == kBool) return false;
    const auto v = Integral(stored.storage, stored.integer, stored.real, stored.text);
    return v && *v >= INT_MIN && *v <= INT_MAX;
  }
  if (type == kBool)
    return stored.type == kBool && stored.storage == SQLITE_INTEGER && (stored.integer == 0 || stored.integer == 1);
  if (type == kFloat)
    return stored.type == kFloat && (stored.storage == SQLITE_FLOAT || stored.storage == SQLITE_INTEGER);
  if (type == kJson) return stored.type == kJson && stored.storage == SQLITE_TEXT;
  return true;
}

void SaveStore::KeepBeforeWriting(const std::string& key, const std::string& type) {
  // A value the game could not have read is kept aside before it goes, even when nothing read it
  // first (a key written without being read, or read only when another says so).
  const Row* stored = Find(key);
  if (!stored || rejected_.count(key) || ReadsAs(*stored, type)) return;
  const std::string why = stored->type == type
                              ? fmt::format("held an unreadable {} value", type)
                              : fmt::format("was stored as {} and is now written as {}", stored->type, type);
  const std::string where = KeepAside(key, why);
  Debug::LogWarning(fmt::format("save key \"{}\" {}; {}", key, why, where));
}

bool SaveStore::Put(const std::string& key, Row row) {
  KeepBeforeWriting(key, row.type);
  Op op{Op::kPut, key, row, {}, {}};
  if (InBatch()) {
    if (!batchUndo_.count(key)) {
      const Row* before = Find(key);
      batchUndo_[key] = before ? std::optional<Row>(*before) : std::nullopt;
    }
    rows_[key] = std::move(row);
    AddOp(batchOps_, std::move(op));
    return true;
  }
  rows_[key] = std::move(row);
  AddOp(pending_, std::move(op));
  return Flush();
}

bool SaveStore::SaveInt(const std::string& key, int value) {
  Row row{kInt, SQLITE_INTEGER, value, static_cast<double>(value), {}};
  return Put(key, std::move(row));
}

bool SaveStore::SaveBool(const std::string& key, bool value) {
  Row row{kBool, SQLITE_INTEGER, value ? 1 : 0, value ? 1.0 : 0.0, {}};
  return Put(key, std::move(row));
}

bool SaveStore::SaveFloat(const std::string& key, float value) {
  // SQLite keeps NaN as NULL; LoadFloat reads a NULL float back as NaN.
  Row row{kFloat, std::isnan(value) ? SQLITE_NULL : SQLITE_FLOAT, 0, static_cast<double>(value), {}};
  return Put(key, std::move(row));
}

bool SaveStore::SaveJson(const std::string& key, const nlohmann::json& value) {
  std::string text;
  try {
    text = value.dump();
  } catch (const nlohmann::json::exception& e) {
    // Strings that are not UTF-8 cannot be written as JSON; refuse rather than store altered text.
    Debug::LogError(fmt::format("save store {}: could not save \"{}\" ({})", path_, key, e.what()));
    if (InBatch()) batchRefused_ = true;
    return false;
  }
  Row row{kJson, SQLITE_TEXT, 0, 0, std::move(text)};
  return Put(key, std::move(row));
}

bool SaveStore::SaveJsonText(const std::string& key, std::string text) {
  Row row{kJson, SQLITE_TEXT, 0, 0, std::move(text)};
  return Put(key, std::move(row));
}

bool SaveStore::DeleteKey(const std::string& key) {
  if (InBatch()) {
    if (!batchUndo_.count(key)) {
      const Row* before = Find(key);
      batchUndo_[key] = before ? std::optional<Row>(*before) : std::nullopt;
    }
    rows_.erase(key);
    AddOp(batchOps_, Op{Op::kDelete, key, {}, {}, {}});
    return true;
  }
  rows_.erase(key);
  AddOp(pending_, Op{Op::kDelete, key, {}, {}, {}});
  return Flush();
}

bool SaveStore::DeleteAll() {
  if (InBatch()) {
    for (const auto& [key, row] : rows_)
      if (!batchUndo_.count(key)) batchUndo_[key] = row;
    rows_.clear();
    AddOp(batchOps_, Op{Op::kDeleteAll, {}, {}, {}, {}});
    return true;
  }
  rows_.clear();
  AddOp(pending_, Op{Op::kDeleteAll, {}, {}, {}, {}});
  return Flush();
}

bool SaveStore::Write(std::vector<Op>& ops) {
  if (readOnly_) {
    SetProblem(fmt::format("progress is not being saved: {}", openNotice_.empty() ? "the store is read-only" : openNotice_));
    return false;
  }
  if (commitHook_) commitHook_();
  std::string why;
  auto step = [&](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && why.empty()) why = Words(db_, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  auto exec = [&](const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && why.empty()) why = Words(db_, rc);
    return rc == SQLITE_OK;
  };
  // The same as exec, through a statement prepared once (parsing the SQL costs more than an
  // in-memory commit); exec itself when it cannot be prepared.
  auto run = [&](sqlite3_stmt*& stmt, const char* sql) {
    if (!stmt && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
    }
    return stmt ? step(stmt) : exec(sql);
  };
  auto bindValue = [&](sqlite3_stmt* stmt, int at, const Row& row) {
    switch (row.storage) {
      case SQLITE_INTEGER: sqlite3_bind_int64(stmt, at, row.integer); break;
      case SQLITE_FLOAT: sqlite3_bind_double(stmt, at, row.real); break;
      case SQLITE_TEXT:
        sqlite3_bind_text(stmt, at, row.text.data(), static_cast<int>(row.text.size()), SQLITE_STATIC);
        break;
      case SQLITE_BLOB:
        sqlite3_bind_blob(stmt, at, row.text.data(), static_cast<int>(row.text.size()), SQLITE_STATIC);
        break;
      default: sqlite3_bind_null(stmt, at); break;
    }
  };
  // IMMEDIATE: the write lock is taken (or found taken) at once, not half-way through.
  bool ok = run(begin_, "BEGIN IMMEDIATE");
  for (std::size_t i = 0; ok && i < ops.size(); ++i) {
    const Op& op = ops[i];
    switch (op.kind) {
      case Op::kPut:
        sqlite3_bind_text(upsert_, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, op.row.type.data(), static_cast<int>(op.row.type.size()), SQLITE_STATIC);
        bindValue(upsert_, 3, op.row);
        ok = step(upsert_);
        break;
      case Op::kDelete:
        sqlite3_bind_text(delete_, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
        ok = step(delete_);
        break;
      case Op::kDeleteAll: ok = step(deleteAll_); break;
      case Op::kReject: {
        ok = exec("CREATE TABLE IF NOT EXISTS rejected(at TEXT, key TEXT, type TEXT, value, why TEXT)");
        if (!ok) break;
        if (!reject_ && sqlite3_prepare_v3(db_, "INSERT INTO rejected(at, key, type, value, why) VALUES(?1, ?2, ?3, ?4, ?5)",
                                           -1, SQLITE_PREPARE_PERSISTENT, &reject_, nullptr) != SQLITE_OK) {
          why = sqlite3_errmsg(db_);
          ok = false;
          break;
        }
        sqlite3_bind_text(reject_, 1, op.at.data(), static_cast<int>(op.at.size()), SQLITE_STATIC);
        sqlite3_bind_text(reject_, 2, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(reject_, 3, op.row.type.data(), static_cast<int>(op.row.type.size()), SQLITE_STATIC);
        bindValue(reject_, 4, op.row);
        sqlite3_bind_text(reject_, 5, op.why.data(), static_cast<int>(op.why.size()), SQLITE_STATIC);
        ok = step(reject_);
        break;
      }
    }
  }
  if (ok) ok = run(commit_, "COMMIT");
  if (!ok) {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    SetProblem(fmt::format("progress is not being saved to {}: {}; the game keeps it and tries again", file_, why));
  }
  return ok;
}

bool SaveStore::Flush() {
  if (pending_.empty()) return true;
  if (!Write(pending_)) return false;
  pending_.clear();
  ++transactions_;
  SetProblem({});
  return true;
}

bool SaveStore::Retry() {
  if (InBatch()) return false;
  return Flush();
}

bool SaveStore::RetryDue(double nowSeconds, double everySeconds) {
  if (pending_.empty()) return true;
  if (InBatch() || nowSeconds - lastRetry_ < everySeconds) return false;
  lastRetry_ = nowSeconds;
  return Flush();
}

void SaveStore::SetProblem(std::string problem) {
  // Said once when saves start failing, and once when they land again.
  if (problem.empty() == problem_.empty()) return;
  problem_ = std::move(problem);
  if (problem_.empty()) {
    Debug::Log(fmt::format("save store {}: saves land again; nothing is pending", path_));
  } else {
    Debug::LogError("save store " + path_ + ": " + problem_);
  }
  if (problemListener_) problemListener_(problem_);
}


void SaveStore::BeginBatch() {
  if (batchDepth_++ > 0) return;
  batchRefused_ = false;
  batchOps_.clear();
  batchUndo_.clear();
}

bool SaveStore::EndBatch() {
  if (batchDepth_ == 0) return false;
  if (--batchDepth_ > 0) return !batchRefused_;
  std::vector<Op> ops = std::move(batchOps_);
  batchOps_.clear();
  if (batchRefused_) {
    // Half an action is never kept: memory goes back to what it was before the batch.
    for (auto& [key, before] : batchUndo_) {
      if (before) {
        rows_[key] = std::move(*before);
      } else {
        rows_.erase(key);
      }
    }
    batchUndo_.clear();
    batchRefused_ = false;
    Debug::LogError(fmt::format("save store {}: the action's saves were not kept", path_));
    return false;
  }
  batchUndo_.clear();
  for (Op& op : ops) AddOp(pending_, std::move(op));
  return Flush();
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

bool SaveStore::Reject(const std::string& key, const Row& row, const std::string& why) const {
  if (!rejected_.insert(key).second) return false;
  AddOp(pending_, Op{Op::kReject, key, row, why, Now()});
  return true;
}

std::string SaveStore::KeepAside(const std::string& key, const std::string& why) const {
  const Row* row = Find(key);
  if (row) Reject(key, *row, why);
  if (readOnly_) return "the read-only file keeps it as it is";
  return fmt::format("the saved value is kept in the table \"rejected\" of {}", file_);
}

void SaveStore::WarnUnreadable(const std::string& key, const Row& row, const char* wanted) const {
  const std::string why = row.type == wanted ? fmt::format("holds an unreadable {} value", wanted)
                                             : fmt::format("is stored as {} but was read as {}", row.type, wanted);
  // Said once a run for each key: the game reads some keys at every scene.
  if (rejected_.count(key)) return;
  const std::string where = KeepAside(key, why);
  Debug::LogWarning(fmt::format("save key \"{}\" {}; using the default; {}", key, why, where));
}

int SaveStore::LoadInt(const std::string& key, int def) const {
  const Row* row = Find(key);
  if (!row) return def;
  // Lenient on purpose: an integral number is an int however it was written (12.0, "12").
  if (row->type != kBool) {
    const auto v = Integral(row->storage, row->integer, row->real, row->text);
    if (v && *v >= INT_MIN && *v <= INT_MAX) return static_cast<int>(*v);
  }
  WarnUnreadable(key, *row, kInt);
  return def;
}

bool SaveStore::LoadBool(const std::string& key, bool def) const {
  const Row* row = Find(key);
  if (!row) return def;
  if (row->type != kBool || row->storage != SQLITE_INTEGER || (row->integer != 0 && row->integer != 1)) {
    WarnUnreadable(key, *row, kBool);
    return def;
  }
  return row->integer == 1;
}

float SaveStore::LoadFloat(const std::string& key, float def) const {
  const Row* row = Find(key);
  if (!row) return def;
  if (row->type == kFloat && row->storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  if (row->type != kFloat || (row->storage != SQLITE_FLOAT && row->storage != SQLITE_INTEGER)) {
    WarnUnreadable(key, *row, kFloat);
    return def;
  }
  return static_cast<float>(row->real);
}

nlohmann::json SaveStore::LoadJson(const std::string& key, const nlohmann::json& def) const {
  const Row* row = Find(key);
  if (!row) return def;
  nlohmann::json value(nlohmann::json::value_t::discarded);
  if (row->type == kJson && row->storage == SQLITE_TEXT) {
    value = nlohmann::json::parse(row->text, nullptr, false);
    std::string mended;
    if (value.is_discarded() && MendUtf8(row->text, mended)) {
      // A stray byte in a string must not cost the whole list: read it with the byte replaced,
      // and keep the saved text as it was.
      value = nlohmann::json::parse(mended, nullptr, false);
      if (!value.is_discarded()) {
        if (!rejected_.count(key)) {
          const std::string where = KeepAside(key, "text that is not UTF-8");
          Debug::LogWarning(fmt::format(
              "save key \"{}\" holds text that is not UTF-8; read with the bad bytes replaced; {}", key, where));
        }
        return value;
      }
    }
  }
  if (value.is_discarded()) {
    WarnUnreadable(key, *row, kJson);
    return def;
  }
  return value;
}

const std::string* SaveStore::JsonText(const std::string& key) const {
  const Row* row = Find(key);
  return row && row->type == kJson && row->storage == SQLITE_TEXT ? &row->text : nullptr;
}

std::vector<std::string> SaveStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  for (const auto& [key, row] : rows_) keys.push_back(key);
  return keys;
}

std::string SaveStore::Dump() const {
  std::string out;
  for (const auto& [key, row] : rows_) {
    std::string value;
    if (row.type == kBool && row.storage == SQLITE_INTEGER) {
      value = row.integer != 0 ? "true" : "false";
    } else if (row.type == kFloat && (row.storage == SQLITE_FLOAT || row.storage == SQLITE_NULL)) {
      const float f = row.storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(row.real);
      value = fmt::format("{}", f);
    } else if (row.storage == SQLITE_INTEGER) {
      value = std::to_string(row.integer);
    } else if (row.storage == SQLITE_FLOAT) {
      value = row.text.empty() ? fmt::format("{}", row.real) : row.text;
    } else if (row.storage == SQLITE_NULL) {
      value = "null";
    } else {
      value = row.text;
    }
    out += fmt::format("{} {} {}\n", key, row.type, value);
  }
  return out;
}

}  // namespace cr
