// The file under the save store: which paths and modes give a store to write, one to read only, or
// a refusal in words, for root and for an ordinary user; the lock; a bad file moved aside.
#include "services/save/SaveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SaveFiles.h"
#include "engine/core/Debug.h"
#include "services/save/SaveStore.h"
#include "tests/support/AsOrdinaryUser.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

// Every name under `dir` with its size, to see that nothing was made, moved or grown.
std::string Listing(const fs::path& dir) {
  // The set sorts the lines, so two listings can be compared as text whatever order the folder
  // gives its names in. Anything other than a regular file counts as size 0. Contents are not
  // compared, just names and sizes.
  std::string out;
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, fs::directory_options::none, ec)) {
    std::error_code ec2;
    const auto size = e.is_regular_file(ec2) ? e.file_size(ec2) : 0;
    names.insert(fs::relative(e.path(), dir, ec2).string() + " " + std::to_string(size));
  }
  for (const std::string& n : names) out += n + "\n";
  return out;
}

// Gives the owner's permissions back, or a folder made read-only by a case could not be emptied
// later. The iterator hands out a folder before it goes down into it, so the folder is opened up
// in time. Links are passed over because setting permissions follows them to their target.
void OpenUp(const fs::path& dir) {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (!e.is_symlink(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

// A closed store holding stage 3.
void Saved(const fs::path& path) {
  // The store closes on return, which lets its lock go; with the lock still held, the open under
  // test would be refused as in use. Nothing is reported here if the open fails.
  auto store = SaveStore::Open(path.string());
  if (store) store->SaveInt("StageNum", 3);
}

// Writable means a save is there after reopening. ReadOnly means loads work and a save returns
// false but still counts in memory. Refused means no store at all, just an error text.
enum class Want { Writable, ReadOnly, Refused };

// One row of the table that RunPathCases walks: it calls `make` in an empty folder, opens the path
// that comes back and judges the result by `want`.
struct PathCase {
  const char* name;
  // Makes the case in `dir` and gives the path to open; `hold` keeps a store open meanwhile.
  std::function<fs::path(const fs::path& dir, std::unique_ptr<SaveStore>& hold)> make;
  Want want;
  // Not looked at for Writable cases, which leave it empty.
  std::string words;  // in the refusal, or in the read-only notice
};

// The makers keep no state and put everything under the folder they are given, so the one table
// can be run several times under different roots.
const std::vector<PathCase>& PathCases() {
  using P = fs::path;
  static const std::vector<PathCase> cases = {
      {"a new file", [](const P& d, auto&) { return d / "save.db"; }, Want::Writable, ""},
      {"a saved store",
       [](const P& d, auto&) {
         Saved(d / "save.db");
         return d / "save.db";
       },
       Want::Writable, ""},
      {"a read-only file",
       [](const P& d, auto&) {
         Saved(d / "save.db");
         fs::permissions(d / "save.db", fs::perms::owner_read | fs::perms::group_read);
         return d / "save.db";
       },
       Want::ReadOnly, "is read-only: your progress is shown, but nothing new will be kept"},
      {"a store in a read-only folder",
       [](const P& d, auto&) {
         fs::create_directories(d / "ro");
         Saved(d / "ro" / "save.db");
         // The file keeps its own write permission; what is missing is the right to add names
         // beside it, where SQLite puts its journal. The permission goes last, since the store
         // could not be made in the folder afterwards. Execute stays on, or the file could not be
         // reached at all.
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return d / "ro" / "save.db";
       },
       Want::ReadOnly, "is read-only: your progress is shown, but nothing new will be kept"},
      {"a read-only file in a read-only folder",
       [](const P& d, auto&) {
         fs::create_directories(d / "ro");
         Saved(d / "ro" / "save.db");
         fs::permissions(d / "ro" / "save.db", fs::perms::owner_read);
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return d / "ro" / "save.db";
       },
       Want::ReadOnly, "is read-only"},
      {"a link to a store in a read-only folder",
       [](const P& d, auto&) {
         fs::create_directories(d / "ro");
         Saved(d / "ro" / "save.db");
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         // The link itself lies in a writable folder, so the answer has to come from the folder of
         // its target.
         fs::create_symlink(d / "ro" / "save.db", d / "link.db");
         return d / "link.db";
       },
       Want::ReadOnly, "is read-only"},
      {"a new file in a read-only folder",
       [](const P& d, auto&) {
         fs::create_directories(d / "ro");
         fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return d / "ro" / "save.db";
       },
       Want::Refused, "is read-only, so no save file can be made there"},
      {"a dangling link",
       [](const P& d, auto&) {
         // The expected words start at "/gone" because the folder in front of it changes with each
         // run.
         fs::create_symlink(d / "gone" / "save.db", d / "link.db");
         return d / "link.db";
       },
       Want::Refused, "/gone/save.db, which does not exist"},
      {"a link loop",
       [](const P& d, auto&) {
         // The path opened is a.db, but the refusal names b.db, the place a.db points to.
         fs::create_symlink(d / "b.db", d / "a.db");
         fs::create_symlink(d / "a.db", d / "b.db");
         return d / "a.db";
       },
       Want::Refused, "/b.db, which leads round in a loop of links"},
      {"a folder",
       [](const P& d, auto&) {
         fs::create_directories(d / "save.db");
         return d / "save.db";
       },
       Want::Refused, "there is a folder at that path"},
      {"a FIFO",
       [](const P& d, auto&) {
         ::mkfifo((d / "save.db").c_str(), 0644);
         // A plain open of a FIFO for reading waits until somebody writes, so a store that opened
         // first and looked at the kind of file afterwards would hang here.
         return d / "save.db";
       },
       Want::Refused, "it is a FIFO"},
      {"a hard link to a store in use",
       [](const P& d, std::unique_ptr<SaveStore>& hold) {
         // The held store keeps its lock while the same file is opened under a second name. A lock
         // tied to the path text would miss this; it has to belong to the file itself.
         hold = SaveStore::Open((d / "save.db").string());
         fs::create_hard_link(d / "save.db", d / "other.db");
         return d / "other.db";
       },
       Want::Refused, "another game is using it (through another path to the same file)"},
  };
  return cases;
}

// Runs every case in its own folder under `root`; what went wrong, "" when everything held.
std::string RunPathCases(const fs::path& root) {
  // Failures are gathered as text so that one bad case does not hide the next, and so that
  // AsOrdinaryUser can take this function and give its answer back for comparison.
  std::string failures;
  int n = 0;
  for (const PathCase& c : PathCases()) {
    auto fail = [&](const std::string& what) { failures += std::string(c.name) + ": " + what + "\n"; };
    const fs::path dir = root / std::to_string(n++);
    fs::create_directories(dir);
    std::unique_ptr<SaveStore> hold;
    const fs::path path = c.make(dir, hold);
    // Taken after the case is made and while `hold` is still open, so a difference later comes
    // from the open under test.
    const std::string before = Listing(dir);
    std::string error;
    auto store = SaveStore::Open(path.string(), &error);
    if (c.want == Want::Refused) {
      if (store) fail("opened");
      // Both parts must be there: the fixed opening with the path as the caller gave it, not a
      // link's target, and the reason for this case.
      if (error.find("cannot open the save store " + path.string() + ": ") == std::string::npos ||
          error.find(c.words) == std::string::npos)
        fail("said: " + error);
      if (Listing(dir) != before) fail("the folder changed:\n" + before + "to\n" + Listing(dir));
    } else if (!store) {
      fail("refused: " + error);
    } else if (c.want == Want::ReadOnly) {
      if (!store->ReadOnly()) fail("not read-only");
      if (store->Notice().find(c.words) == std::string::npos) fail("notice: " + store->Notice());
      // The order matters: 3 comes from the file, the save of 4 returns false because it is not
      // kept, and the next load must still give 4.
      if (store->LoadInt("StageNum", 0) != 3) fail("the progress is not there");
      if (store->SaveInt("StageNum", 4)) fail("a save landed");
      if (store->LoadInt("StageNum", 0) != 4) fail("the game does not go on in memory");
      // Closed before the listing, so that whatever closing does to the folder is compared too.
      store.reset();
      if (Listing(dir) != before) fail("the folder changed:\n" + before + "to\n" + Listing(dir));
    } else {
      if (store->ReadOnly()) fail("read-only: " + store->Notice());
      if (!store->SaveInt("StageNum", 5)) fail("a save did not land: " + store->Problem());
      // The first store must let go of the file before the second open, which then has to find 5
      // on disk, not the 3 some cases start with.
      store.reset();
      auto again = SaveStore::Open(path.string());
      if (!again || again->LoadInt("StageNum", 0) != 5) fail("the save is not there after reopening");
    }
    hold.reset();
    OpenUp(dir);
  }
  return failures;
}

// Gives each test a folder of its own, named by process and a running number, so tests in one
// process or in several at once do not meet.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("cr-savefile-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT may leave the folder read-only, and then remove_all
    // could not empty it.
    OpenUp(dir_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// The same table with the same answers serves both users, although the system lets root write past
// permission bits. The report records whether the second run took place as another user.
TEST_F(SaveFileTest, EachKindOfPathOpensWritableReadOnlyOrIsRefusedForRootAndAnOrdinaryUser) {
  EXPECT_EQ(RunPathCases(dir_ / "this-user"), "") << "as user " << ::geteuid();
  bool ran = false;
  EXPECT_EQ(AsOrdinaryUser(dir_ / "nobody", RunPathCases, &ran), "") << "as an ordinary user";
  RecordProperty("ordinary_user_run", ran ? "as nobody, after root" : "this process is an ordinary user's");
}

// A lambda stands in for the database. It calls the file unreadable the first time, which makes
// SaveFile move it aside, and accepts the fresh one the second time.
TEST_F(SaveFileTest, ABadFileIsMovedAsideWholeAndTheFreshOneIsHeldBeforeItIsWritten) {
  const std::string path = (dir_ / "save.db").string();
  WriteBytes(path, "these bytes are somebody's, not a store");
  std::string error;
  auto file = SaveFile::Claim(path, error);
  ASSERT_TRUE(file) << error;
  std::vector<bool> tries;
  bool heldWhenFresh = false;
  const bool opened = file->Open(
      [&](const std::string& name, bool readOnly) {
        tries.push_back(readOnly);
        if (tries.size() == 1) return SaveFile::Attempt{SaveFile::Outcome::NotReadable, "not a database"};
        std::string e;
        // Checked inside the second attempt, the moment before a database would write. The other
        // Claim comes from this same process and must be refused all the same.
        heldWhenFresh = fs::file_size(name) == 0 && !SaveFile::Claim(path, e) &&
                        e.find("another game is using it") != std::string::npos;
        return SaveFile::Attempt{SaveFile::Outcome::Opened, ""};
      },
      error);
  ASSERT_TRUE(opened) << error;
  // Two attempts in all, both asking for writing.
  EXPECT_EQ(tries, (std::vector<bool>{false, false}));
  EXPECT_TRUE(heldWhenFresh) << "the fresh file exists, empty and locked, before the database is made in it";
  EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "these bytes are somebody's, not a store");
  EXPECT_NE(file->Notice().find("moved aside to " + path + ".corrupt-1"), std::string::npos) << file->Notice();
  file.reset();
  EXPECT_TRUE(SaveFile::Claim(path, error)) << "the locks go with the file: " << error;
}

TEST_F(SaveFileTest, TheDatabaseFindingTheFileReadOnlyOrFailingIsSaidAndNothingIsMoved) {
  const std::string path = (dir_ / "save.db").string();
  WriteBytes(path, "SQLite format 3");
  // `first` is what the first attempt reports; a later attempt opens. `tries` lists the readOnly
  // flag expected at each attempt.
  struct Case {
    const char* name;
    SaveFile::Outcome first;
    bool readOnlyFolder;
    bool opened;
    std::vector<bool> tries;
    std::string words;
  };
  // In the first case a writing attempt reports ReadOnly, so a second one with readOnly true
  // follows and opens: {false, true}. A failure is not tried again. In the read-only folder the
  // first attempt already asks for reading only, and the file cannot be renamed there, so the open
  // is refused.
  const std::vector<Case> cases = {
      {"read-only after all", SaveFile::Outcome::ReadOnly, false, true, {false, true}, "is read-only: your progress"},
      {"a failure", SaveFile::Outcome::Failed, false, false, {false}, "the disk reported an error"},
      {"not readable in a read-only folder",
       SaveFile::Outcome::NotReadable,
       true,
       false,
       {true},
       "its read-only folder keeps it from being moved aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readOnlyFolder) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    auto file = SaveFile::Claim(path, error);
    ASSERT_TRUE(file) << error;
    std::vector<bool> tries;
    const bool opened = file->Open(
        [&](const std::string&, bool readOnly) {
          tries.push_back(readOnly);
          return tries.size() == 1 ? SaveFile::Attempt{c.first, "the disk reported an error"}
                                   : SaveFile::Attempt{SaveFile::Outcome::Opened, ""};
        },
        error);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(tries, c.tries);
    // An opened file explains itself in its notice, a refused one in the error.
    EXPECT_NE((opened ? file->Notice() : error).find(c.words), std::string::npos) << file->Notice() << error;
    EXPECT_EQ(ReadBytes(path), "SQLite format 3");
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    // The cases share one folder and one file, so the folder must be writable again before the
    // next.
    fs::permissions(dir_, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace cr::test
