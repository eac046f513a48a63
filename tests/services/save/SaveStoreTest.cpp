/*
 * Puts SaveStore through real files and in-memory databases and checks the results through the
 * store itself, through a reopened store and through a separate SQLite connection that sees just
 * what is committed. The fixture gives each test its own folder and marks a place in the log, from
 * which warnings and errors are searched. Tables of cases mix value types through one variant,
 * whose active type picks the Save or Load call. A store holds its file while open, so tests close
 * it by scope or reset before opening the same path again.
 */
#include "services/save/SaveStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include "FaultyVfs.h"
#include "SaveFiles.h"
#include "engine/core/Debug.h"
#include "services/save/SaveKey.h"
#include "tests/support/ScopedEnv.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Value = std::variant<int, bool, float, json>;

// The exact type picks the call. Overloads or plain conversions would not do, since bool, int and
// float turn into each other silently and a bool could be saved as an int.
void SaveValue(SaveStore& store, const std::string& key, const Value& v) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        // Starts false, so a type added to Value without a branch here fails the expectation.
        bool ok = false;
        if constexpr (std::is_same_v<T, int>) ok = store.SaveInt(key, x);
        if constexpr (std::is_same_v<T, bool>) ok = store.SaveBool(key, x);
        if constexpr (std::is_same_v<T, float>) ok = store.SaveFloat(key, x);
        if constexpr (std::is_same_v<T, json>) ok = store.SaveJson(key, x);
        EXPECT_TRUE(ok) << key;
      },
      v);
}

// Reads `key` as the type of `def`.
Value LoadAs(const SaveStore& store, const std::string& key, const Value& def) {
  // `def` does two jobs: its type picks the Load call, and its value is what comes back when the
  // key is missing or holds another type. The lambda names its return type because visit needs the
  // same one from every branch.
  return std::visit(
      [&](const auto& d) -> Value {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, int>) return store.LoadInt(key, d);
        if constexpr (std::is_same_v<T, bool>) return store.LoadBool(key, d);
        if constexpr (std::is_same_v<T, float>) return store.LoadFloat(key, d);
        if constexpr (std::is_same_v<T, json>) return store.LoadJson(key, d);
      },
      def);
}

// Bit-exact for floats, so NaN and -0 count.
bool Same(const Value& a, const Value& b) {
  // Without this an int 0 and a bool false could pass for the same value; a difference in type
  // alone is a difference.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    // NaN is unequal even to itself, so two NaNs count as the same, whatever their bits. 0.0f ==
    // -0.0f is true, so the sign is compared as well.
    return (std::isnan(*fa) && std::isnan(fb)) || (*fa == fb && std::signbit(*fa) == std::signbit(fb));
  }
  return a == b;
}

// For failure messages. JSON has no NaN or infinity, so those floats show as null.
std::string Show(const Value& v) {
  return std::visit([](const auto& x) { return json(x).dump(); }, v);
}

json Record(int level, int amount) {
  return {
      {"currentCardLevel", level}, {"currentCardPower", {10, 20, 40, 80}}, {"currentCardAmount", {amount, 0, 2, 0}}};
}

// The level runs 0 to 3 and round again while the amount is the index, so a lost or swapped record
// shows. Record 5 has level 1 and amounts {5, 0, 2, 0}.
json Records(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back(Record(i % 4, i));
  return list;
}

using test::ReadBytes;
using test::ScopedEnv;
using test::WriteBytes;

// A raw SQLite file made outside the store, to stand for somebody else's database.
void MakeDatabase(const fs::path& p, const char* sql) { test::Exec(p, sql); }

// What another program reading the file sees of `key` right now: its value as text, or nothing.
std::optional<std::string> OnDisk(const fs::path& p, const std::string& key) {
  // A connection of its own cannot see what the store has not committed. Nothing comes back when
  // the file cannot be opened, has no kv table or has no such row.
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  // Read-only, so that looking at a missing file does not create it.
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        // A row whose value is NULL gives "", which keeps it apart from a missing row. The text
        // belongs to the statement and is copied before the statement is finalized.
        out = t ? reinterpret_cast<const char*>(t) : "";
      }
    }
    // Has to come before the close, which SQLite refuses while a statement is left. A null
    // statement is accepted, so a failed prepare needs no branch of its own.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

// Log lines are shared by the whole process, so the fixture remembers where the log stood when the
// test began and Logged searches from there.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("cr-save-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    logMark_ = Debug::LastSeq();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The first log line since the test began at `level` that contains every one of `parts`.
  std::optional<std::string> Logged(LogLevel level, std::initializer_list<std::string> parts) const {
    for (const LogEntry& e : Debug::Since(logMark_)) {
      if (e.level != level) continue;
      bool all = true;
      // All the parts must be in one entry. With no parts at all, any line of that level matches,
      // which is how a test asks whether anything was logged.
      for (const std::string& p : parts) all = all && e.text.find(p) != std::string::npos;
      if (all) return e.text;
    }
    return std::nullopt;
  }

  std::string File(const char* name = "save.db") const { return (dir_ / name).string(); }

  fs::path dir_;
  // Tests that loop over cases set it again before each one, so a line from an earlier case cannot
  // satisfy a later one.
  std::uint64_t logMark_ = 0;
};

// Each key is checked while absent, after its save and after reopening.
TEST_F(SaveStoreTest, EveryTypeRoundTripsAndSurvivesReopening) {
  struct Case {
    std::string key;
    Value value;
    Value def;  // of the same type, different from value
  };
  // Each default differs from its value, so a load that fell back would show. The values sit at
  // the edges: 0.1f has no exact binary form, and 9007199254740993 is 2^53 + 1, which a double
  // would turn into ...992. A saved JSON null must differ from a missing key. The last two keys
  // differ in case alone and must stay two rows.
  const std::vector<Case> cases = {
      {"int.zero", 0, 7},
      {"int.negative", -1, 0},
      {"int.max", INT_MAX, 0},
      {"int.min", INT_MIN, 0},
      {"bool.true", true, false},
      {"bool.false", false, true},
      {"float.half", 0.5f, 1.0f},
      {"float.tenth", 0.1f, 0.0f},
      {"float.negzero", -0.0f, 1.0f},
      {"float.denormal", std::numeric_limits<float>::denorm_min(), 1.0f},
      {"float.max", FLT_MAX, 0.0f},
      {"float.inf", std::numeric_limits<float>::infinity(), 0.0f},
      {"float.nan", std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {"json.records", Records(3), json::array()},
      {"json.empty", json::array(), json::object()},
      {"json.null", json(nullptr), json::array()},
      {"json.text", json{{"name", "Zoë \"quoted\"\nline 日本"}, {"big", 9007199254740993LL}}, json()},
      {"CaseSensitive", 1, 0},
      {"casesensitive", 2, 0},
  };
  const std::string path = File();
  std::string dumpBefore;
  {
    auto store = SaveStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Path(), path);
    for (const Case& c : cases) {
      // For "casesensitive" this also shows that the earlier save of "CaseSensitive" did not
      // create it.
      EXPECT_FALSE(store->HasKey(c.key)) << c.key;
      EXPECT_TRUE(Same(LoadAs(*store, c.key, c.def), c.def)) << c.key;
      SaveValue(*store, c.key, c.value);
      EXPECT_TRUE(store->HasKey(c.key)) << c.key;
      const Value got = LoadAs(*store, c.key, c.def);
      EXPECT_TRUE(Same(got, c.value)) << c.key << ": " << Show(got) << " != " << Show(c.value);
    }
    dumpBefore = store->Dump();
  }
  auto reopened = SaveStore::Open(path);
  ASSERT_TRUE(reopened);
  for (const Case& c : cases) {
    const Value got = LoadAs(*reopened, c.key, c.def);
    EXPECT_TRUE(Same(got, c.value)) << c.key << " after reopening: " << Show(got);
  }
  EXPECT_EQ(reopened->Dump(), dumpBefore);
  // Reading a missing key is ordinary: it gives the default without a warning.
  EXPECT_FALSE(Logged(LogLevel::Warning, {}));
  EXPECT_FALSE(Logged(LogLevel::Error, {}));
}

// A save must be committed when the call returns, not held in a transaction of this connection.
TEST_F(SaveStoreTest, SaveIsSeenByAnotherConnectionAsSoonAsItReturns) {
  auto writer = SaveStore::Open(File());
  ASSERT_TRUE(writer);
  writer->SaveInt("StageNum", 4);
  // The writer is still open here, so the value is there because it was committed, not because
  // closing flushed it.
  EXPECT_EQ(OnDisk(File(), "StageNum"), "4");
  writer->SaveJson("CardDB", Records(2));
  // A missing row becomes JSON null, which fails the comparison plainly instead of throwing in the
  // parser.
  EXPECT_EQ(json::parse(OnDisk(File(), "CardDB").value_or("null")), Records(2));
  writer->DeleteKey("StageNum");
  EXPECT_FALSE(OnDisk(File(), "StageNum"));
}

// The second connection looks before and after the outer batch closes, and the transaction counter
// shows how many commits that took.
TEST_F(SaveStoreTest, BatchLandsWholeWhenItClosesAndInnerBatchesJoinTheOuter) {
  auto writer = SaveStore::Open(File());
  ASSERT_TRUE(writer);
  writer->SaveInt("StageNum", 1);
  const auto before = writer->Transactions();
  {
    SaveBatch batch(*writer);
    EXPECT_TRUE(writer->InBatch());
    writer->SaveInt("StageNum", 2);
    EXPECT_EQ(writer->LoadInt("StageNum", -1), 2) << "the batch reads its own saves";
    {
      SaveBatch inner(*writer);
      writer->SaveJson("CardDB", Records(3));
      // The inner batch answers true although nothing is on disk yet; the outer one decides when
      // its save lands.
      EXPECT_TRUE(inner.Commit());
    }
    writer->SaveBool("isCardPackOpened", false);
    // "1" is the value from before the batch, still all that others can see, while the writer
    // itself already reads 2.
    EXPECT_EQ(OnDisk(File(), "StageNum"), "1") << "nothing lands before the outer batch closes";
    EXPECT_FALSE(OnDisk(File(), "CardDB"));
    EXPECT_TRUE(batch.Commit());
    EXPECT_TRUE(batch.Commit()) << "a second Commit repeats the answer";
  }
  EXPECT_FALSE(writer->InBatch());
  // Three saves, one of them in the inner batch, make one transaction.
  EXPECT_EQ(writer->Transactions(), before + 1);
  EXPECT_EQ(OnDisk(File(), "StageNum"), "2");
  EXPECT_EQ(json::parse(OnDisk(File(), "CardDB").value_or("null")), Records(3));
  EXPECT_TRUE(OnDisk(File(), "isCardPackOpened"));
  { SaveBatch empty(*writer); }
  EXPECT_EQ(writer->Transactions(), before + 1) << "a batch that saved nothing commits nothing";
}

// The batch overwrites a value, deletes one and adds two before the bad one comes, so each kind of
// change has to be undone.
TEST_F(SaveStoreTest, BatchWithARefusedValueKeepsNoneOfItsSavesInMemoryOrOnDisk) {
  auto store = SaveStore::Open(File());
  ASSERT_TRUE(store);
  store->SaveInt("StageNum", 1);
  store->SaveJson("CardDB", Records(1));
  {
    SaveBatch batch(*store);
    store->SaveInt("StageNum", 2);
    store->DeleteKey("CardDB");
    store->SaveBool("isCardPackOpened", true);
    store->SaveJsonText("Lines", Records(2).dump());
    // The byte \xff cannot occur in UTF-8, so this string cannot be written as JSON and the save
    // is refused. That one refusal makes the whole batch fail.
    EXPECT_FALSE(store->SaveJson("OpponentCardDB", json::array({std::string("bad \xff byte")})));
    EXPECT_FALSE(batch.Commit());
  }
  // Memory goes back along with the disk: StageNum is 1 again, not 2, the deleted CardDB is back
  // and the two new keys are gone.
  EXPECT_EQ(store->LoadInt("StageNum", -1), 1);
  EXPECT_EQ(store->LoadJson("CardDB", json()), Records(1));
  EXPECT_FALSE(store->HasKey("isCardPackOpened"));
  EXPECT_FALSE(store->HasKey("Lines"));
  EXPECT_EQ(OnDisk(File(), "StageNum"), "1");
  EXPECT_TRUE(Logged(LogLevel::Error, {"the action's saves were not kept"}));
  // The store goes on: the next action lands.
  {
    SaveBatch batch(*store);
    store->SaveInt("StageNum", 3);
    EXPECT_TRUE(batch.Commit());
  }
  // Closed first, so that the 3 read next comes from the file.
  store.reset();
  EXPECT_EQ(SaveStore::Open(File())->LoadInt("StageNum", -1), 3);
}

// A list written straight to text is the same row as the value saved as JSON: same bytes on disk,
// same reads, same dump; JsonText gives the stored text of JSON rows only.
TEST_F(SaveStoreTest, JsonSavedAsTextIsTheSameRowAsTheValue) {
  const json records = Records(5);
  {
    // Two files, one for each way of saving, both closed at the end of the scope before they are
    // read from outside.
    auto a = SaveStore::Open(File("a.db"));
    auto b = SaveStore::Open(File("b.db"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->SaveJson("CardDB", records));
    EXPECT_TRUE(b->SaveJsonText("CardDB", records.dump()));
    EXPECT_EQ(b->LoadJson("CardDB", json()), records);
    ASSERT_TRUE(b->JsonText("CardDB"));
    EXPECT_EQ(*b->JsonText("CardDB"), *a->JsonText("CardDB"));
    b->SaveInt("StageNum", 4);
    // Null for a row of another type as well as for a key that is not there, so callers must check
    // before they use the pointer.
    EXPECT_EQ(b->JsonText("StageNum"), nullptr);
    EXPECT_EQ(b->JsonText("TmpStageNum"), nullptr);
  }
  EXPECT_EQ(OnDisk(File("b.db"), "CardDB"), records.dump());
  EXPECT_EQ(SaveStore::Open(File("b.db"))->LoadJson("CardDB", json()), records);
  // b.db has one more row. Dumps are in byte order and "CardDB" comes before "StageNum", so adding
  // that line to the end of a.db's dump gives b.db's.
  EXPECT_EQ(SaveStore::Open(File("a.db"))->Dump() + "StageNum int 4\n", SaveStore::Open(File("b.db"))->Dump());
}

// Types are not converted on reading, not even where it would be harmless, such as int 0 to float.
TEST_F(SaveStoreTest, WrongTypeReadsAsDefaultWithWarningNamingKeyAndBothTypes) {
  struct Case {
    Value saved;
    const char* savedType;
    Value readDefault;
    const char* readType;
  };
  // Where a conversion could work, the default differs from its result: int 1 would become true,
  // so the default is false; float 2.5 would become 2, so it is 9. A quiet conversion would
  // therefore be seen.
  const std::vector<Case> cases = {
      {1, "int", false, "bool"},        {0, "int", 3.5f, "float"},     {5, "int", json::array(), "json"},
      {true, "bool", 9, "int"},         {2.5f, "float", 9, "int"},     {Records(1), "json", 9, "int"},
      {json(7), "json", 1.5f, "float"}, {0.0f, "float", true, "bool"},
  };
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store);
  int n = 0;
  for (const Case& c : cases) {
    const std::string key = "key" + std::to_string(n++);
    SaveValue(*store, key, c.saved);
    // Moved past the save, so the warning found next comes from this read.
    logMark_ = Debug::LastSeq();
    EXPECT_TRUE(Same(LoadAs(*store, key, c.readDefault), c.readDefault)) << key;
    EXPECT_TRUE(Logged(LogLevel::Warning, {"\"" + key + "\"", c.savedType, c.readType}))
        << key << " saved as " << c.savedType << " read as " << c.readType;
    // The stored value is untouched by the bad read.
    EXPECT_TRUE(Same(LoadAs(*store, key, c.saved), c.saved)) << key;
  }

  // A later save of another type replaces the type.
  store->SaveInt("flag", 1);
  store->SaveBool("flag", true);
  EXPECT_TRUE(store->LoadBool("flag", false));
  // The key is a bool now, so the int read gives its default and not 1.
  EXPECT_EQ(store->LoadInt("flag", 42), 42);
}

// Each maker leaves a file that is no usable store. Opening must succeed all the same, with the
// old bytes kept under another name and an empty store at the path.
TEST_F(SaveStoreTest, UnreadableFileIsMovedAsideIntactAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"garbage",
       [](const fs::path& p) {
         std::string bytes;
         // A fixed pattern starting 11, 48, 85, so the file is the same on each run.
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
         WriteBytes(p, bytes);
       }},
      // Short enough that SQLite alone would take it for an empty database and write over it.
      {"a few bytes", [](const fs::path& p) { WriteBytes(p, "x"); }},
      {"truncated",
       [](const fs::path& p) {
         {
           // The scope closes the store, so the bytes read below are those of a finished file.
           auto store = SaveStore::Open(p.string());
           for (int i = 0; i < 60; ++i) store->SaveJson("k" + std::to_string(i), Records(20));
         }
         const std::string bytes = ReadBytes(p);
         // More than eight blocks of 4096 bytes, so that half of the file is still several blocks
         // long and the cut takes away real data.
         ASSERT_GT(bytes.size(), 8u * 4096u);
         // The half that is left still has the header of a good database, so looking at the first
         // bytes alone would not find the damage.
         WriteBytes(p, bytes.substr(0, bytes.size() / 2));
       }},
      {"foreign database", [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE scores(name TEXT, points INT)"); }},
      {"kv table of another shape", [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE kv(k TEXT, v BLOB)"); }},
      // Our column names, but nothing can be written to it; the file must still go aside unaltered.
      {"kv view",
       [](const fs::path& p) { MakeDatabase(p, "CREATE VIEW kv AS SELECT 1 AS key, 2 AS type, 3 AS value"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".db");
    c.make(path);
    // Read before the open, to prove that the copy moved aside was not altered by the attempt to
    // read it.
    const std::string original = ReadBytes(path);
    const std::string aside = path.string() + ".corrupt-1";
    logMark_ = Debug::LastSeq();

    auto store = SaveStore::Open(path.string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Path(), path.string());
    // The reason in the brackets depends on the damage and is left open; the parts around it must
    // all be in the same line.
    EXPECT_TRUE(Logged(LogLevel::Error, {"save store " + path.string() + " is not readable (",
                                         "); moved aside to " + aside + "; starting a fresh store"}));
    EXPECT_EQ(ReadBytes(aside), original);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(store->SaveInt("StageNum", 3));
    store.reset();

    auto again = SaveStore::Open(path.string());
    EXPECT_EQ(again->LoadInt("StageNum", 0), 3);
    // The fresh store must count as a good one the next time, so no second copy appears.
    EXPECT_FALSE(fs::exists(path.string() + ".corrupt-2"));
  }
}

TEST_F(SaveStoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
  const std::string path = File();
  WriteBytes(path, "first bad file, long enough to be looked at as a database header......");
  // The store returned here is dropped at the end of the statement, so the file is free when the
  // second bad one is written over it.
  SaveStore::Open(path);
  WriteBytes(path, "second bad file, long enough to be looked at as a database header.....");
  auto store = SaveStore::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "first bad file, long enough to be looked at as a database header......");
  // The name ending in 1 is taken by the first file, so the second gets 2 and both stay whole.
  EXPECT_EQ(ReadBytes(path + ".corrupt-2"), "second bad file, long enough to be looked at as a database header.....");
}

TEST_F(SaveStoreTest, MissingParentFoldersAreCreated) {
  const std::string path = (dir_ / "a" / "b" / "save.db").string();
  auto store = SaveStore::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Path(), path);
  EXPECT_TRUE(store->SaveBool("isReview", true));
  EXPECT_TRUE(fs::exists(path));
}

// A SaveKey ties a name to a type and a default, so Load, Save and Has need no more than the store
// and the key. The first block reads before anything is saved and must get the defaults.
TEST_F(SaveStoreTest, SaveKeysReadDefaultsAndRoundTripRecordLists) {
  const SaveKey<int> stage{"StageNum", 0};
  const SaveKey<int> tmpStage{"TmpStageNum", 5};
  const SaveKey<bool> packOpened{"isCardPackOpened", false};
  const SaveKey<float> percentage{"Percentage", 0.25f};
  const SaveKey<json> cards{"CardDB", json::array()};
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store);

  EXPECT_FALSE(Has(*store, stage));
  EXPECT_EQ(Load(*store, tmpStage), 5);
  EXPECT_FALSE(Load(*store, packOpened));
  EXPECT_EQ(Load(*store, percentage), 0.25f);
  EXPECT_EQ(Load(*store, cards), json::array());

  const json records = Records(20);
  EXPECT_TRUE(Save(*store, stage, 2));
  EXPECT_TRUE(Save(*store, packOpened, true));
  EXPECT_TRUE(Save(*store, percentage, 0.75f));
  EXPECT_TRUE(Save(*store, cards, records));
  EXPECT_TRUE(Has(*store, stage) && Has(*store, cards));
  EXPECT_EQ(Load(*store, stage), 2);
  EXPECT_TRUE(Load(*store, packOpened));
  EXPECT_EQ(Load(*store, percentage), 0.75f);
  const json back = Load(*store, cards);
  ASSERT_EQ(back.size(), 20u);
  EXPECT_EQ(back, records);
  // Record 5 is Record(1, 5), so its amounts begin with 5.
  EXPECT_EQ(back[5]["currentCardAmount"], json({5, 0, 2, 0}));
}

TEST_F(SaveStoreTest, KeysAndDumpAreInByteOrderAndDeleteRemoves) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store);
  store->SaveInt("b", -3);
  store->SaveFloat("a", 0.1f);
  store->SaveJson("Z", {{"x", 1}, {"y", {1, 2}}});
  store->SaveBool("B", false);
  // Capitals come first in byte order: B is 66, Z 90, a 97 and b 98. The keys were saved in the
  // order b, a, Z, B, so the order of saving plays no part.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"B", "Z", "a", "b"}));
  // 0.1f is shown in its short form, not as 0.100000001.
  EXPECT_EQ(store->Dump(),
            "B bool false\n"
            "Z json {\"x\":1,\"y\":[1,2]}\n"
            "a float 0.1\n"
            "b int -3\n");

  EXPECT_TRUE(store->DeleteKey("Z"));
  // Deleting a key that is not there counts as success, so callers need not ask first.
  EXPECT_TRUE(store->DeleteKey("absent"));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_EQ(store->Dump(), "");
  EXPECT_EQ(store->LoadInt("b", 8), 8);
}

TEST_F(SaveStoreTest, RowsWithoutAKeyFromAnotherToolAreLeftOutOfKeysAndDump) {
  // SQLite lets a TEXT primary key hold NULLs unless the table says NOT NULL, as ours does.
  const fs::path path = dir_ / "edited.db";
  // Two rows can both have a NULL key because SQLite does not treat NULLs as duplicates of each
  // other.
  MakeDatabase(path,
               "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT, value);"
               "INSERT INTO kv VALUES(NULL, 'int', 1), (NULL, NULL, NULL), ('StageNum', 'int', 4)");
  auto store = SaveStore::Open(path.string());
  ASSERT_TRUE(store);
  // The table is accepted as a store even with such rows in it; they are passed over and the good
  // row is still read.
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"StageNum"});
  EXPECT_EQ(store->Dump(), "StageNum int 4\n");
  EXPECT_EQ(store->LoadInt("StageNum", 0), 4);
}

TEST_F(SaveStoreTest, DefaultPathUsesXdgDataHomeThenHome) {
  ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");

  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  // HOME is set too, so this shows which of the two comes first.
  EXPECT_EQ(SaveStore::DefaultPath("somegame"), "/data/xdg/somegame/save.db");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative folder in XDG_DATA_HOME is treated as if it were not set.
  EXPECT_EQ(SaveStore::DefaultPath("somegame"), "/home/player/.local/share/somegame/save.db");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SaveStore::DefaultPath("somegame"), "/home/player/.local/share/somegame/save.db");
  ::unsetenv("HOME");
  // With neither variable the path is relative, so it depends on the folder the process runs in.
  EXPECT_EQ(SaveStore::DefaultPath("somegame"), "somegame/save.db");
}

// ---- the file's format ----

std::string UserVersion(const fs::path& p) {
  // The number lives in the database's header and is 0 until somebody sets it. "none" means it
  // could not be read, which keeps that apart from 0.
  sqlite3* db = nullptr;
  std::string out = "none";
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      out = std::to_string(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

// The same old file is opened twice, first with the disk failing and then without, so the first
// try must leave it fit for the second.
TEST_F(SaveStoreTest, AnOlderFormatIsBroughtUpToDateInOneTransactionAndANewStoreStartsCurrent) {
  // A store of the format before the number was kept: no user_version at all.
  const fs::path old = dir_ / "old.db";
  MakeDatabase(old,
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
               "INSERT INTO kv VALUES('StageNum','int',6),('CardDB','json','[1,2]')");
  ASSERT_EQ(UserVersion(old), "0");
  const std::string before = ReadBytes(old);
  {
    // The upgrade's commit cannot reach the disk: the file stays as it was, whole.
    test::FaultyVfs::Scope faulty;
    // Armed after the file is built and its bytes are taken, and disarmed before the checks, so
    // the fault strikes during this open.
    test::FaultyVfs::Arm(test::FaultyVfs::Op::Write, 1, true);
    std::string error;
    EXPECT_FALSE(SaveStore::Open(old.string(), &error));
    test::FaultyVfs::Disarm();
    EXPECT_NE(error.find("the disk reported an error"), std::string::npos) << error;
  }
  EXPECT_EQ(ReadBytes(old), before);
  // A disk error says nothing about the file's contents, so it must end in a refusal and not in
  // the move meant for unreadable files.
  EXPECT_FALSE(fs::exists(old.string() + ".corrupt-1")) << "an old file is not a bad one";
  {
    auto store = SaveStore::Open(old.string());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->ReadOnly());
    // Both rows come through the upgrade unchanged; what differs is the format number, checked
    // next from outside.
    EXPECT_EQ(store->Dump(), "CardDB json [1,2]\nStageNum int 6\n");
  }
  EXPECT_EQ(UserVersion(old), "1");
  EXPECT_EQ(OnDisk(old, "StageNum"), "6");

  // The store is dropped at once, so the number read next is what a newly made file holds without
  // any save.
  SaveStore::Open(File("new.db"));
  EXPECT_EQ(UserVersion(File("new.db")), "1");
}

// A format number above 1 must protect the file whether or not its table can be read: in the first
// half the rows are shown, in the second the open is refused.
TEST_F(SaveStoreTest, ANewerGamesFileIsOnlyReadAndNeverMovedAside) {
  const fs::path newer = dir_ / "newer.db";
  MakeDatabase(newer,
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
               "INSERT INTO kv VALUES('StageNum','int',9); PRAGMA user_version=2");
  const std::string before = ReadBytes(newer);
  {
    auto store = SaveStore::Open(newer.string());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_NE(store->Notice().find("written by a newer version of the game (save format 2; this game reads formats up "
                                   "to 1): your progress is shown, but nothing new will be kept"),
              std::string::npos)
        << store->Notice();
    EXPECT_TRUE(Logged(LogLevel::Warning, {"newer version of the game"}));
    EXPECT_EQ(store->LoadInt("StageNum", 0), 9);
    // The save returns false because it does not reach the file, yet the next load gives 10 from
    // memory.
    EXPECT_FALSE(store->SaveInt("StageNum", 10));
    EXPECT_EQ(store->LoadInt("StageNum", 0), 10) << "the game goes on in memory";
  }
  // Byte for byte the same, so neither the open nor the attempted save touched the file, not even
  // its header.
  EXPECT_EQ(ReadBytes(newer), before);

  // One whose table this game cannot read is refused in words, and left where it is.
  const fs::path changed = dir_ / "changed.db";
  // With no format number, a kv table with foreign columns is taken for a bad file and moved
  // aside. Here the 3 marks it as a newer game's file, so it must stay in its place.
  MakeDatabase(changed, "CREATE TABLE kv(k TEXT, v BLOB, stamp INT); PRAGMA user_version=3");
  const std::string changedBefore = ReadBytes(changed);
  std::string error;
  EXPECT_FALSE(SaveStore::Open(changed.string(), &error));
  EXPECT_NE(error.find("written by a newer version of the game (save format 3"), std::string::npos) << error;
  EXPECT_NE(error.find("this game cannot read it"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(changed), changedBefore);
  EXPECT_FALSE(fs::exists(changed.string() + ".corrupt-1"));
}

}  // namespace
}  // namespace cr
