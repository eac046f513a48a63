// What the store does when the disk, the file or another program works against it: faults of the
// file layer at every step of a save, files that are not what they should be, a second game, and
// saved values the game cannot read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "FaultyVfs.h"
#include "SaveFiles.h"
#include "engine/core/Debug.h"
#include "services/save/SaveStore.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json CardRecordsJson(int count, int amount = 1) {
  json list = json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"currentCardLevel", 0}, {"currentCardPower", {10, 20, 40, 80}}, {"currentCardAmount", {amount, 0, 0, 0}}});
  return list;
}

// Rows of `sql` (first column as text) read through SQLite's own file layer, as another program
// would see the file now.
std::vector<std::string> Query(const fs::path& p, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

std::string StageOnDisk(const fs::path& p) {
  auto rows = Query(p, "SELECT value FROM kv WHERE key = 'StageNum'");
  return rows.empty() ? "none" : rows.front();
}

class SaveDurabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("cr-durability-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    mark_ = Debug::LastSeq();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  int Count(LogLevel level, const std::string& part) const {
    int n = 0;
    for (const LogEntry& e : Debug::Since(mark_))
      if (e.level == level && e.text.find(part) != std::string::npos) ++n;
    return n;
  }
  std::string Path(const char* name = "save.db") const { return (dir_ / name).string(); }
  // A store holding stage 1 and two lines, closed.
  void Saved(const std::string& path) {
    auto store = SaveStore::Open(path);
    ASSERT_TRUE(store);
    SaveBatch batch(*store);
    store->SaveInt("StageNum", 1);
    store->SaveJson("CardDB", CardRecordsJson(2));
  }

  fs::path dir_;
  std::uint64_t mark_ = 0;
};

// ---- one game a save ----

TEST_F(SaveDurabilityTest, ASecondOpenOfTheSameFileIsRefusedAndSaysWhoHoldsIt) {
  auto first = SaveStore::Open(Path());
  ASSERT_TRUE(first);
  std::string error;
  EXPECT_FALSE(SaveStore::Open(Path(), &error));
  EXPECT_NE(error.find("another game is using it (process " + std::to_string(::getpid()) + ")"), std::string::npos)
      << error;
  EXPECT_NE(error.find(Path()), std::string::npos);

  // The same file reached through a link is the same store.
  fs::create_symlink(Path(), dir_ / "link.db");
  EXPECT_FALSE(SaveStore::Open(Path("link.db")));

  // Another process gets the same answer.
  const pid_t child = ::fork();
  if (child == 0) {
    std::string e;
    const bool refused = !SaveStore::Open(Path(), &e) && e.find("another game is using it") != std::string::npos;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  first.reset();
  EXPECT_TRUE(SaveStore::Open(Path())) << "the lock goes with the store";
}

// ---- paths that cannot hold a store, said in words ----

TEST_F(SaveDurabilityTest, APathThatCannotHoldAStoreIsRefusedInWordsAndLeftAsItWas) {
  fs::create_directories(dir_ / "folder" / "inside");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_symlink(dir_ / "missing" / "save.db", dir_ / "dangling.db");
  fs::create_directories(dir_ / "ro");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string path;
    std::string words;
  };
  for (const Case& c : {Case{Path("folder"), "there is a folder at that path"}, Case{Path("fifo"), "it is a FIFO"},
                        Case{Path("dangling.db"), "it is a link to " + (dir_ / "missing" / "save.db").string() +
                                                      ", which does not exist"},
                        Case{Path("ro/save.db"), "the folder " + (dir_ / "ro").string() + " is read-only"}}) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(SaveStore::Open(c.path, &error));
    EXPECT_NE(error.find("cannot open the save store " + c.path + ": " + c.words), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder" / "inside"));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_symlink(Path("dangling.db")));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(fs::is_empty(dir_ / "ro"));
}

TEST_F(SaveDurabilityTest, AReadOnlyFileOrFolderOpensReadOnlyWithItsProgress) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
    SetUp();
    fs::create_directories(dir_ / "d");
    const std::string path = (dir_ / "d" / "save.db").string();
    Saved(path);
    const std::string before = ReadBytes(path);
    if (folder) {
      fs::permissions(dir_ / "d", fs::perms::owner_read | fs::perms::owner_exec);
    } else {
      fs::permissions(path, fs::perms::owner_read);
    }
    auto store = SaveStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_NE(store->Notice().find("read-only: your progress is shown, but nothing new will be kept"), std::string::npos)
        << store->Notice();
    EXPECT_EQ(store->LoadInt("StageNum", 0), 1);
    EXPECT_EQ(store->LoadJson("CardDB", json()), CardRecordsJson(2));

    // The game goes on in memory; the file is not touched; the failure is said once.
    EXPECT_FALSE(store->SaveInt("StageNum", 2));
    EXPECT_FALSE(store->SaveInt("StageNum", 3));
    EXPECT_EQ(store->LoadInt("StageNum", 0), 3);
    EXPECT_TRUE(store->Pending());
    EXPECT_FALSE(store->Problem().empty());
    EXPECT_EQ(Count(LogLevel::Error, "progress is not being saved"), 1);
    store.reset();
    EXPECT_EQ(ReadBytes(path), before);
    fs::permissions(dir_ / "d", fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// ---- links ----

TEST_F(SaveDurabilityTest, ALinkIsFollowedAndABadTargetIsMovedAsideLeavingTheLink) {
  fs::create_directories(dir_ / "real");
  const fs::path target = dir_ / "real" / "save.db";
  const fs::path link = dir_ / "save.db";
  WriteBytes(target, std::string(3000, 'x'));
  fs::create_symlink(target, link);

  auto store = SaveStore::Open(link.string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Path(), link.string());
  EXPECT_EQ(store->File(), target.string());
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(ReadBytes(target.string() + ".corrupt-1"), std::string(3000, 'x'));
  EXPECT_NE(store->Notice().find("moved aside to " + target.string() + ".corrupt-1"), std::string::npos);
  EXPECT_TRUE(store->SaveInt("StageNum", 7));
  store.reset();
  EXPECT_EQ(StageOnDisk(target), "7") << "saves reach the link's target";
  EXPECT_EQ(SaveStore::Open(link.string())->LoadInt("StageNum", 0), 7);
}

// ---- corrupt and odd files ----

// A store small enough to cut at every offset: a few rows in 512-byte pages, no WAL beside it.
std::string SmallStore(const fs::path& p) {
  Exec(p,
       "PRAGMA page_size=512; PRAGMA journal_mode=DELETE;"
       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
       "INSERT INTO kv VALUES('StageNum','int',6),('IsTradeUI','int',1),"
       "('CardDB','json','[{\"currentCardLevel\":1,\"currentCardPower\":[10,20,40,80],"
       "\"currentCardAmount\":[3,1,0,0]},{\"currentCardLevel\":0,\"currentCardPower\":[10,20,40,80],"
       "\"currentCardAmount\":[2,0,0,0]}]');");
  return ReadBytes(p);
}

// Whatever the bytes, Open never crashes and never loses them: either the file is a store that
// passes its checks (and then takes saves), or it is moved aside byte for byte and a fresh store
// starts, saying where the old one went.
void ExpectHandled(const fs::path& p, const std::string& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  WriteBytes(p, bytes);
  std::string error;
  auto store = SaveStore::Open(p.string(), &error);
  ASSERT_TRUE(store) << error;
  const fs::path aside = p.string() + ".corrupt-1";
  if (fs::exists(aside)) {
    EXPECT_EQ(ReadBytes(aside), bytes);
    EXPECT_NE(store->Notice().find("moved aside to " + aside.string()), std::string::npos);
    EXPECT_TRUE(store->Keys().empty());
  }
  if (store->ReadOnly()) {
    // A format number that reads as a newer game's: shown, never written.
    EXPECT_NE(store->Notice().find("newer version of the game"), std::string::npos) << store->Notice();
    store.reset();
    EXPECT_EQ(ReadBytes(p), bytes);
    store = SaveStore::Open(p.string());
  }
  EXPECT_TRUE(store->ReadOnly() || store->SaveInt("Probe", 1));
  store.reset();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".corrupt-1", ".corrupt-1-wal", ".corrupt-1-journal"})
    fs::remove(p.string() + suffix, ec);
}

TEST_F(SaveDurabilityTest, CorruptFilesAreKeptAsideNeverOverwritten) {
  // Hundreds of opens: on a memory-backed folder where there is one, so the fsyncs cost nothing.
  fs::path base = dir_;
  std::error_code shm;
  if (fs::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0) {
    base = fs::path("/dev/shm") / dir_.filename();
    fs::create_directories(base);
  }
  struct Cleanup {
    fs::path p;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } cleanup{base == dir_ ? fs::path() : base};
  const fs::path source = base / "small.db";
  const std::string good = SmallStore(source);
  ASSERT_GE(good.size(), 1024u);
  const fs::path p = base / "save.db";

  ExpectHandled(p, "", "empty");
  ExpectHandled(p, std::string(good.size(), '\0'), "zero-filled");
  ExpectHandled(p, std::string(100, '\0') + good.substr(100), "header zeroed");

  // Cut short at every offset: a cut store is always moved aside whole.
  for (std::size_t n = 1; n < good.size(); ++n) {
    WriteBytes(p, good.substr(0, n));
    auto store = SaveStore::Open(p.string());
    ASSERT_TRUE(store) << n;
    ASSERT_EQ(ReadBytes(p.string() + ".corrupt-1"), good.substr(0, n)) << "cut at " << n;
    store.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", ".corrupt-1"}) fs::remove(p.string() + suffix, ec);
  }

  // Single bits flipped, at a fixed spread of places: some only change a value, which no check
  // can see; none may crash or cost the bytes.
  std::mt19937 rng(13);
  for (int i = 0; i < 300; ++i) {
    std::string bad = good;
    const std::size_t at = rng() % bad.size();
    bad[at] = static_cast<char>(bad[at] ^ (1 << (rng() % 8)));
    ExpectHandled(p, bad, "bit flipped at " + std::to_string(at));
  }
}

// ---- a store locked by another program ----

TEST_F(SaveDurabilityTest, SavesBlockedByAnotherProgramAreKeptSaidOnceAndLandLater) {
  auto store = SaveStore::Open(Path());
  ASSERT_TRUE(store);
  store->SaveInt("StageNum", 1);
  std::vector<std::string> heard;
  store->SetProblemListener([&](const std::string& p) { heard.push_back(p); });

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (int stage = 2; stage <= 4; ++stage) {
    SaveBatch batch(*store);
    store->SaveInt("StageNum", stage);
    store->SaveJson("CardDB", CardRecordsJson(stage));
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(store->LoadInt("StageNum", 0), 4) << "the game goes on with its progress";
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("another program has the file locked"), std::string::npos) << heard[0];
  EXPECT_EQ(Count(LogLevel::Error, "progress is not being saved"), 1);
  EXPECT_FALSE(store->Retry());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(store->Retry());
  EXPECT_FALSE(store->Pending());
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard.back(), "");
  EXPECT_EQ(StageOnDisk(Path()), "4") << "the latest value of each key wins";
  EXPECT_EQ(json::parse(Query(Path(), "SELECT value FROM kv WHERE key='CardDB'").at(0)), CardRecordsJson(4));
}

// ---- faults of the file layer ----

// Every write and sync of one action's commit fails in turn, once and for good, with an I/O error
// and with a full disk: the failure is said, the file keeps the state before the action, the game
// reads the new one, and a retry after the fault lands it.
TEST_F(SaveDurabilityTest, EachFailingWriteOrSyncOfACommitKeepsThePreviousStateAndARetryLands) {
  FaultyVfs::Scope faulty;
  // How many writes and syncs one action takes, on a store like the one under test.
  auto action = [](SaveStore& s, int stage) {
    SaveBatch batch(s);
    s.SaveInt("StageNum", stage);
    s.SaveJson("CardDB", CardRecordsJson(30, stage));
    s.SaveBool("isCardPackOpened", false);
    return batch.Commit();
  };
  int writes = 0;
  int syncs = 0;
  {
    auto s = SaveStore::Open(Path("probe.db"));
    action(*s, 1);
    FaultyVfs::ResetCounts();
    action(*s, 2);
    writes = FaultyVfs::Count(FaultyVfs::Op::Write);
    syncs = FaultyVfs::Count(FaultyVfs::Op::Sync);
  }
  ASSERT_GT(writes, 0);
  ASSERT_GT(syncs, 0);

  struct Mode {
    const char* name;
    bool always;
    int code;
  };
  int runs = 0;
  for (const auto op : {FaultyVfs::Op::Write, FaultyVfs::Op::Sync}) {
    const int count = op == FaultyVfs::Op::Write ? writes : syncs;
    for (const Mode m : {Mode{"once", false, SQLITE_IOERR}, Mode{"always", true, SQLITE_IOERR},
                         Mode{"disk full", true, SQLITE_FULL}}) {
      for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(::testing::Message() << (op == FaultyVfs::Op::Write ? "write " : "sync ") << nth << " " << m.name);
        ++runs;
        const std::string path = Path(("f" + std::to_string(runs) + ".db").c_str());
        auto s = SaveStore::Open(path);
        ASSERT_TRUE(s);
        ASSERT_TRUE(action(*s, 1));
        mark_ = Debug::LastSeq();
        FaultyVfs::Arm(op, nth, m.always, m.code);
        const bool landed = action(*s, 2);
        const int failures = FaultyVfs::Failures();
        FaultyVfs::Disarm();
        EXPECT_EQ(s->LoadInt("StageNum", 0), 2);
        if (!landed) {
          EXPECT_GT(failures, 0);
          EXPECT_EQ(StageOnDisk(path), "1") << "the state before the action";
          EXPECT_EQ(Count(LogLevel::Error, "progress is not being saved"), 1);
          if (m.code == SQLITE_FULL) {
            EXPECT_NE(s->Problem().find("the disk is full"), std::string::npos) << s->Problem();
          }
          EXPECT_TRUE(s->Retry()) << "a retry lands once the fault ends";
        }
        EXPECT_FALSE(s->Pending());
        EXPECT_EQ(StageOnDisk(path), "2");
        s.reset();
        auto again = SaveStore::Open(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->LoadInt("StageNum", 0), 2);
        EXPECT_EQ(again->LoadJson("CardDB", json()), CardRecordsJson(30, 2));
        EXPECT_TRUE(Query(path, "PRAGMA integrity_check") == std::vector<std::string>{"ok"});
      }
    }
  }
  RecordProperty("fault_runs", runs);
}

// Every file the store opens fails to open in turn: Open says so or copes, and never harms the file.
TEST_F(SaveDurabilityTest, EachFailingOpenIsSaidAndTheProgressIsThereOnceItWorks) {
  FaultyVfs::Scope faulty;
  Saved(Path());
  FaultyVfs::ResetCounts();
  { auto s = SaveStore::Open(Path()); }
  const int opens = FaultyVfs::Count(FaultyVfs::Op::Open);
  ASSERT_GT(opens, 0);
  for (int nth = 1; nth <= opens; ++nth) {
    SCOPED_TRACE(nth);
    FaultyVfs::Arm(FaultyVfs::Op::Open, nth, false);
    std::string error;
    auto s = SaveStore::Open(Path(), &error);
    FaultyVfs::Disarm();
    if (s) {
      EXPECT_EQ(s->LoadInt("StageNum", 0), 1);
    } else {
      EXPECT_NE(error.find("cannot open the save store " + Path() + ": "), std::string::npos) << error;
    }
    s.reset();
    EXPECT_FALSE(fs::exists(Path() + ".corrupt-1")) << "a failed open is not a bad file";
    EXPECT_EQ(SaveStore::Open(Path())->LoadInt("StageNum", 0), 1);
  }
}

// ---- values the game cannot read ----

TEST_F(SaveDurabilityTest, IntegralNumbersReadAsIntsHoweverTheyWereStored) {
  Exec(Path(),
       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
       "INSERT INTO kv VALUES('a','float',12.0),('b','int','12'),('c','int','12.0'),('d','int',12.0),"
       "('e','json','-3'),('f','float',12.5),('g','int','12x'),('h','int','1e3'),('i','bool',1),"
       "('j','int',4294967296)");
  auto store = SaveStore::Open(Path());
  ASSERT_TRUE(store);
  for (const char* key : {"a", "b", "c", "d"}) EXPECT_EQ(store->LoadInt(key, 0), 12) << key;
  EXPECT_EQ(store->LoadInt("e", 0), -3);
  for (const char* key : {"f", "g", "h", "i", "j"}) EXPECT_EQ(store->LoadInt(key, 99), 99) << key;
  EXPECT_EQ(Count(LogLevel::Warning, "save key"), 5);
}

TEST_F(SaveDurabilityTest, AnUnreadableValueIsKeptAsideBeforeTheGameWritesOverIt) {
  Exec(Path(),
       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
       "INSERT INTO kv VALUES('StageNum','int','twelve'),('CardDB','json','[{\"currentCardLevel\":1,' ||"
       " '\"name\":\"b' || char(255) || 'd\",\"currentCardAmount\":[4,2,0,0]}]'), ('isReview','bool',7)");
  // char(255) is U+00FF written as UTF-8; make it a lone 0xFF byte as a damaged file would hold.
  Exec(Path(), "UPDATE kv SET value = CAST(replace(CAST(value AS BLOB), X'C3BF', X'FF') AS TEXT) WHERE key='CardDB'");
  const std::string badCards = Query(Path(), "SELECT hex(value) FROM kv WHERE key='CardDB'").at(0);
  auto store = SaveStore::Open(Path());
  ASSERT_TRUE(store);

  EXPECT_EQ(store->LoadInt("StageNum", 0), 0);
  EXPECT_FALSE(store->LoadBool("isReview", false));
  const json cards = store->LoadJson("CardDB", json::array());
  ASSERT_EQ(cards.size(), 1u) << "one bad byte does not cost the list";
  EXPECT_EQ(cards[0]["currentCardAmount"], json({4, 2, 0, 0}));
  const std::string where = "the saved value is kept in the table \"rejected\" of " + Path();
  EXPECT_EQ(Count(LogLevel::Warning, where), 3);

  store->SaveInt("StageNum", 1);
  store->SaveJson("CardDB", cards);
  store->SaveBool("isReview", true);
  store.reset();
  EXPECT_EQ(Query(Path(), "SELECT key || ' ' || type || ' ' || value FROM rejected WHERE key != 'CardDB' ORDER BY key"),
            (std::vector<std::string>{"StageNum int twelve", "isReview bool 7"}));
  EXPECT_EQ(Query(Path(), "SELECT hex(value) FROM rejected WHERE key = 'CardDB'"), std::vector<std::string>{badCards})
      << "kept byte for byte";
  EXPECT_EQ(Query(Path(), "SELECT count(*) FROM rejected WHERE at LIKE '20%Z' AND why != ''"),
            std::vector<std::string>{"3"});
  // Reading it again is quiet: the value is good now.
  auto again = SaveStore::Open(Path());
  mark_ = Debug::LastSeq();
  EXPECT_EQ(again->LoadInt("StageNum", 0), 1);
  EXPECT_EQ(Count(LogLevel::Warning, "save key"), 0);
}

}  // namespace
}  // namespace cr::test
