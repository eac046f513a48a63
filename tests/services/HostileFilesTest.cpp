// What a player's machine (or someone with a hand in its data folder) may put where the services
// look: planted links, FIFOs and devices at a file's name, files others can read, broken settings,
// saved values the game cannot use. One table: each case lays its trap, runs the service, and says
// what went wrong ("" when the service kept everything it should).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Debug.h"
#include "save/SaveFiles.h"
#include "services/analytics/SimulatedAnalytics.h"
#include "services/consent/SimulatedConsent.h"
#include "services/save/SaveKey.h"
#include "services/save/SaveStore.h"
#include "services/settings/Settings.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Returns the first column of each result row as text. If the open or the prepare fails the list
// stays empty, so a case that expects rows reports a mismatch instead of crashing. The read-only
// open also keeps the check from creating a missing database.
std::vector<std::string> Rows(const fs::path& db, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The pointer is null for an SQL NULL and is good only until the next step, so the text is
        // copied out here and NULL gets a spelling of its own.
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
    // Finalizing a null statement does nothing, so this also covers a failed prepare.
    sqlite3_finalize(stmt);
  }
  // Closed outside the branch because SQLite usually hands back a handle even when opening fails.
  sqlite3_close(h);
  return out;
}

// lstat looks at the name itself, so a link reports its own mode and not its target's. The mask
// drops the file type bits. A missing file gives 0, which cannot pass for 0600.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The level must match exactly, while the text need only contain the part, so callers can leave
// out paths and other varying words.
bool Logged(std::uint64_t since, LogLevel level, const std::string& part) {
  for (const LogEntry& e : Debug::Since(since))
    if (e.level == level && e.text.find(part) != std::string::npos) return true;
  return false;
}

// A store whose integrity check answers over two lines: the kv table's root page points nowhere.
void TwoLineIntegrityFailure(const fs::path& p) {
  // The page size takes effect only if set before the first table exists. Pages of 512 bytes are
  // so small that the 60 rows below overflow one, which turns the table's root into an interior
  // page with child pointers.
  std::string sql = "PRAGMA page_size=512; CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);";
  for (int i = 1; i <= 60; ++i)
    sql += "INSERT INTO kv VALUES('key" + std::to_string(i) + "','int'," + std::to_string(i) + ");";
  Exec(p, sql);
  std::string bytes = ReadBytes(p);
  // Page 1 holds the schema, so kv's root, page 2, starts at offset 512. Bytes 8 to 11 of an
  // interior page's header are its right-most child's page number, high byte first. Flipping the
  // high byte from 0x00 to 0xff makes that number more than four billion, far past the end of this
  // small file.
  bytes[512 + 8] = static_cast<char>(bytes[512 + 8] ^ 0xff);
  WriteBytes(p, bytes);
}

// One trap and its verdict. `dir` is a fresh directory belonging to the case alone, and `since` is
// the log position just before it runs, so earlier messages are not mistaken for its own.
struct HostileCase {
  const char* name;
  std::function<std::string(const fs::path& dir, std::uint64_t since)> run;
};

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      {"a link planted at the push token's temporary name",
       [](const fs::path& d, std::uint64_t) {
         WriteBytes(d / "victim", "keep me");
         fs::create_symlink(d / "victim", d / "push-token.tmp");
         const std::string token = SimulatedAnalytics("", (d / "push-token").string()).token();
         std::string out;
         if (ReadBytes(d / "victim") != "keep me") out += "the link's target was written; ";
         // symlink_status does not follow links, so a link left at the final name fails here even
         // if it leads to a regular file with the right text.
         if (!fs::is_regular_file(fs::symlink_status(d / "push-token")) || ReadBytes(d / "push-token") != token + "\n")
           out += "the token was not kept; ";
         if (Mode(d / "push-token") != 0600) out += "the token file is not owner-only; ";
         // Asked of the link itself: a plain exists() would follow it and answer for the target.
         if (fs::exists(fs::symlink_status(d / "push-token.tmp"))) out += "the link is still there; ";
         return out;
       }},
      {"a push token file others can read",
       [](const fs::path& d, std::uint64_t) {
         const std::string token(64, 'a');
         WriteBytes(d / "push-token", token + "\n");
         // Sets mode 0644 outright, so the starting point does not depend on the umask.
         fs::permissions(d / "push-token", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::others_read);
         std::string out;
         if (SimulatedAnalytics("", (d / "push-token").string()).token() != token)
           out += "the kept token was not used; ";
         if (Mode(d / "push-token") != 0600) out += "still readable by others; ";
         return out;
       }},
      {"a push token that is a link to an endless device",
       [](const fs::path& d, std::uint64_t) {
         // A read to the end of this device would never finish, so the type has to be noticed
         // before the contents are taken in.
         fs::create_symlink("/dev/zero", d / "push-token");
         const std::string token = SimulatedAnalytics("", (d / "push-token").string()).token();
         return token.size() == 64 && fs::is_regular_file(fs::symlink_status(d / "push-token"))
                    ? ""
                    : "no fresh token in a plain file";
       }},
      {"a link planted at the events file",
       [](const fs::path& d, std::uint64_t since) {
         WriteBytes(d / "victim", "keep me");
         fs::create_symlink(d / "victim", d / "events.jsonl");
         SimulatedAnalytics((d / "events.jsonl").string(), "").LogEvent("Analytics test");
         std::string out;
         if (ReadBytes(d / "victim") != "keep me") out += "the link's target was written; ";
         if (!Logged(since, LogLevel::Warning, "could not append to")) out += "not said; ";
         return out;
       }},
      {"settings that are a FIFO",
       [](const fs::path& d, std::uint64_t) {
         ::mkfifo((d / "settings.json").c_str(), 0644);
         std::string error;
         // Opening a FIFO for reading normally blocks until a writer appears, and none does here:
         // a loader that simply opened it would hang the test, not fail it.
         Settings::Load((d / "settings.json").string(), error);
         return Settings::LoadError() == (d / "settings.json").string() + ": is not a file"
                    ? ""
                    : "said: " + Settings::LoadError();
       }},
      {"settings that link to an endless device",
       [](const fs::path& d, std::uint64_t) {
         fs::create_symlink("/dev/zero", d / "settings.json");
         std::string error;
         Settings::Load((d / "settings.json").string(), error);
         return Settings::LoadError().ends_with(": is not a file") ? "" : "said: " + Settings::LoadError();
       }},
      {"settings larger than a data file may be",
       [](const fs::path& d, std::uint64_t) {
         { std::ofstream(d / "settings.json") << "{}"; }
         // The stream above sits in its own braces so that it is closed before the resize. The new
         // size is 17 * 1,048,576 = 17,825,792 bytes, one step over the 16 MB limit.
         fs::resize_file(d / "settings.json", 17u << 20);  // sparse: costs no disk
         std::string error;
         Settings::Load((d / "settings.json").string(), error);
         return Settings::LoadError().ends_with(": is larger than 16 MB") ? "" : "said: " + Settings::LoadError();
       }},
      {"settings with a value of the wrong type",
       [](const fs::path& d, std::uint64_t) {
         { std::ofstream(d / "settings.json") << R"({"storeUrl": 5, "ads": {"android": []}})"; }
         std::string error;
         Settings::Load((d / "settings.json").string(), error);
         // Both values have the wrong type, but the whole message is compared, so it must name
         // ads.android by its dotted path and say nothing of storeUrl.
         const std::string want = (d / "settings.json").string() + ": ads.android: expected an object {...}, found []";
         return Settings::LoadError() == want ? "" : "said: " + Settings::LoadError();
       }},
      {"a consent answer of the wrong shape",
       [](const fs::path& d, std::uint64_t since) {
         const fs::path db = d / "save.db";
         {
           // The block ends the store's life before Rows opens the same file. The consent object
           // holds a raw pointer to the store, so it is declared after it and destroyed first.
           auto store = SaveStore::Open(db.string());
           store->SaveJson("consentService", json{{"status", 3}, {"consented", "yes"}});
           SimulatedConsent consent(store.get());
           // Spelled as std::string because a lambda without a declared return type needs the same
           // type from each return.
           if (consent.consentStatus() != ConsentStatus::Unknown) return std::string("an odd answer was taken");
           store->SaveJson("consentService", json{{"status", "Obtained"}});
         }
         std::string out;
         if (!Logged(since, LogLevel::Warning, "save key \"consentService\" has a status that is not one of"))
           out += "not said; ";
         // The keys come out in alphabetical order, not as written above, because nlohmann's json
         // sorts object keys by default.
         if (Rows(db, "SELECT value FROM rejected WHERE key = 'consentService'") !=
             std::vector<std::string>{R"({"consented":"yes","status":3})"})
           out += "not kept aside; ";
         return out;
       }},
      {"a flag written over an odd value it never read",
       [](const fs::path& d, std::uint64_t since) {
         const fs::path db = d / "save.db";
         // Two kinds of odd value: isReviewed has another type altogether, while isReview is
         // marked bool but holds 5.
         Exec(db,
              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
              "INSERT INTO kv VALUES('isReviewed','int',7), ('isReview','bool',5)");
         {
           auto store = SaveStore::Open(db.string());
           // Neither key is loaded first, so the old value has to be noticed by the write itself.
           Save(*store, SaveKey<bool>{"isReviewed", false}, false);
           Save(*store, SaveKey<bool>{"isReview", false}, true);
         }
         std::string out;
         if (!Logged(since, LogLevel::Warning, "save key \"isReviewed\" was stored as int and is now written as bool"))
           out += "the retyped value not said; ";
         // The closing quote in the searched text keeps isReviewed from matching as isReview.
         if (!Logged(since, LogLevel::Warning, "save key \"isReview\" held an unreadable bool value"))
           out += "the unreadable value not said; ";
         if (Rows(db, "SELECT key || '=' || value FROM rejected ORDER BY key") !=
             std::vector<std::string>{"isReview=5", "isReviewed=7"})
           out += "not kept aside; ";
         return out;
       }},
      {"a fraction saved as no number",
       [](const fs::path& d, std::uint64_t since) {
         const fs::path db = d / "save.db";
         Exec(db,
              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
              "INSERT INTO kv VALUES('Percentage','float',NULL)");
         const SaveKey<float> percentage{"Percentage", 0.0f, 0, 1};
         {
           auto store = SaveStore::Open(db.string());
           if (Load(*store, percentage) != 0.0f) return std::string("not read as the default");
           Save(*store, percentage, 0.25f);
         }
         std::string out;
         if (!Logged(since, LogLevel::Warning, "save key \"Percentage\" holds no number")) out += "not said; ";
         // Counted with IS NULL, since comparing with = never matches a NULL in SQL.
         if (Rows(db, "SELECT count(*) FROM rejected WHERE key = 'Percentage' AND value IS NULL") !=
             std::vector<std::string>{"1"})
           out += "not kept aside; ";
         return out;
       }},
      {"a stage counter at its cap",
       [](const fs::path& d, std::uint64_t) {
         const SaveKey<int> stage{"StageNum", 0, 0, 100};
         auto store = SaveStore::Open((d / "save.db").string());
         Save(*store, stage, 100);
         // Tries to store 100 + 1 = 101, one past the key's upper bound.
         Save(*store, stage, Load(*store, stage) + 1);
         // Marked after both saves, so a warning given while saving is not counted against the
         // read.
         const std::uint64_t mark = Debug::LastSeq();
         const int back = Load(*store, stage);
         std::string out;
         // Reads by bare name, without the bounds held in `stage`; the fallback of -1 makes a
         // missing value fail too.
         if (store->LoadInt("StageNum", -1) != 100) out += "saved past its cap; ";
         if (back != 100 || Logged(mark, LogLevel::Warning, "StageNum")) out += "the next read warns again; ";
         return out;
       }},
      {"an integrity failure that SQLite words over two lines",
       [](const fs::path& d, std::uint64_t since) {
         TwoLineIntegrityFailure(d / "save.db");
         auto store = SaveStore::Open((d / "save.db").string());
         // The two lines must appear joined by "; " to be found at all. A break between them ends
         // in the final return, and a break elsewhere in the entry is reported with its text.
         for (const LogEntry& e : Debug::Since(since))
           if (e.text.find("integrity check: *** in database main ***; On tree page 2") != std::string::npos)
             return e.text.find('\n') == std::string::npos ? "" : "the line breaks: " + e.text;
         return std::string("not said as one line");
       }},
  };
  return cases;
}

TEST(HostileFilesTest, EachTrapInTheDataFolderIsRefusedOrKeptAsideAndSaid) {
  Debug::SetEcho(false);
  static std::atomic<int> counter{0};
  // The process id separates test runs going on side by side, and the counter separates repeats
  // within one process.
  const fs::path root =
      fs::temp_directory_path() / ("cr-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  int n = 0;
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root / std::to_string(n++);
    fs::create_directories(dir);
    // The load error is static state, so one case's message would otherwise still be there for the
    // next.
    Settings::Reset();
    EXPECT_EQ(c.run(dir, Debug::LastSeq()), "");
  }
  Settings::Reset();
  std::error_code ec;
  // Removes planted links without following them. The error_code form does not throw, so a failed
  // cleanup leaves the result of the test alone.
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace cr::test
