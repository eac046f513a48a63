/*
 * Tests the static Debug log through its two outputs: the ring of recent lines in memory, read
 * with Since and Contains, and the optional log file, read back from disk. Each test that logs to
 * a file does so under a temporary folder named by process id, and flushes or closes the log
 * before reading it. Debug's state is shared by the whole process, so the fixture clears it before
 * and after each test and puts the capacity back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/Debug.h"
#include "tests/support/AsOrdinaryUser.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

struct DebugTest : ::testing::Test {
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    dir = fs::temp_directory_path() / ("cr-debug-test-" + std::to_string(::getpid()));
    // Removes what an earlier process with the same id may have left. The folder is not made again
    // here, so OpenFile has to create it.
    fs::remove_all(dir);
  }
  void TearDown() override {
    // The file is closed before its folder is removed, and so that the next test's lines do not go
    // to it.
    Debug::CloseFile();
    // Undoes the capacity of 100 that one test sets, which would otherwise carry over to later
    // tests.
    Debug::SetCapacity(8192);
    Debug::Clear();
    fs::remove_all(dir);
  }
  // A file that cannot be opened reads as an empty string, so a search in it simply finds nothing.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(DebugTest, AFloodOfOneErrorIsSaidOnceWithACount) {
  std::string error;
  const fs::path file = dir / "game.log";
  ASSERT_TRUE(Debug::OpenFile(file.string(), 3, error)) << error;
  // The first of the 250 errors is written as it stands, the repeats are only counted at 10 and
  // 100, and the total follows once the flood is over.
  for (int i = 0; i < 250; ++i) Debug::LogError("Update of Boom threw");
  Debug::Log("after the flood");
  Debug::Flush();
  const std::string text = Read(file);
  EXPECT_NE(text.find("error: Update of Boom threw\n"), std::string::npos) << text;
  EXPECT_NE(text.find("error: Update of Boom threw (10 times so far)\n"), std::string::npos);
  EXPECT_NE(text.find("error: Update of Boom threw (100 times so far)\n"), std::string::npos);
  EXPECT_NE(text.find("error: Update of Boom threw (250 times in all)\n"), std::string::npos);
  EXPECT_NE(text.find("after the flood\n"), std::string::npos);  // info lines are in the file too
  // The ring still has every line, for scripts that count them.
  int errors = 0;
  for (const LogEntry& e : Debug::Since()) errors += e.level == LogLevel::Error;
  EXPECT_EQ(errors, 250);
}

TEST_F(DebugTest, TheFirstErrorOutlivesAFloodOfOtherLines) {
  Debug::SetCapacity(100);
  Debug::LogError("catalogue missing");
  Debug::LogWarning("a value was mended");
  for (int i = 0; i < 1000; ++i) Debug::Log("frame " + std::to_string(i));
  EXPECT_TRUE(Debug::Contains("catalogue missing"));
  const auto lines = Debug::Since();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "catalogue missing");
  EXPECT_EQ(lines[1].text, "a value was mended");
  // 1002 lines were logged into a ring of 100: the newest 100 stay, and the early error and
  // warning are held on to besides.
  EXPECT_EQ(lines.size(), 102u);
  // A window that starts after it does not see it.
  EXPECT_FALSE(Debug::Contains("catalogue missing", 2));
}

TEST_F(DebugTest, TheLogFileKeepsAFewRuns) {
  const fs::path file = dir / "game.log";
  std::string error;
  // With 3 old logs kept, run 5 ends in game.log, runs 4, 3 and 2 in .1, .2 and .3, and run 1 is
  // dropped.
  for (int run = 1; run <= 5; ++run) {
    ASSERT_TRUE(Debug::OpenFile(file.string(), 3, error)) << error;
    Debug::LogWarning("run " + std::to_string(run));
    Debug::CloseFile();
  }
  EXPECT_NE(Read(file).find("warning: run 5"), std::string::npos);
  EXPECT_NE(Read(file.string() + ".1").find("warning: run 4"), std::string::npos);
  EXPECT_NE(Read(file.string() + ".3").find("warning: run 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(file.string() + ".4"));

  // Folders cannot be made under /proc, even by root, so opening fails there; logging must still
  // go on in memory.
  EXPECT_FALSE(Debug::OpenFile("/proc/no-such-folder/x.log", 3, error));
  EXPECT_NE(error.find("cannot write the log file"), std::string::npos);
  Debug::LogError("still logged without a file");
  EXPECT_TRUE(Debug::Contains("still logged without a file"));
}

TEST_F(DebugTest, ALongRunsLogKeepsItsNewestLinesUnderTheCap) {
  const fs::path file = dir / "game.log";
  std::string error;
  // The loop below writes about 98,000 bytes (2000 lines of 49), so the log has to be cut many
  // times over.
  Debug::SetFileCap(4096);
  ASSERT_TRUE(Debug::OpenFile(file.string(), 3, error)) << error;
  for (int i = 0; i < 2000; ++i) Debug::Log(fmt::format("stage {:04} done, and a line long enough to count", i));
  Debug::LogError("the last line");
  Debug::CloseFile();
  // The cap is static and TearDown does not restore it, so it is put back here.
  Debug::SetFileCap(Debug::kFileCap);
  const std::string text = Read(file);
  EXPECT_LE(text.size(), 4096u);
  EXPECT_GE(text.size(), 2048u - 100u) << "the newest half is kept";
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // file begins with the note about the cut.
  EXPECT_EQ(text.rfind("... ", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("bytes of earlier lines cut to keep the log under 4096 bytes ...\n"), std::string::npos);
  EXPECT_NE(text.find("stage 1999 done"), std::string::npos);
  EXPECT_EQ(text.find("stage 0000 done"), std::string::npos);
  EXPECT_TRUE(text.ends_with("error: the last line\n"));
  // Every line after the note is whole.
  const std::string body = text.substr(text.find('\n') + 1);
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("stage ", 0) == 0 || line == "error: the last line") << line;
}

// The last run's log is kept where it cannot be moved aside (a read-only folder), for root and for
// an ordinary user (root may rename there; only the ordinary user shows the fault).
std::string KeepsTheLastRunsLog(const fs::path& folder) {
  const fs::path logs = folder / "logs";
  fs::create_directories(logs);
  { std::ofstream(logs / "game.log") << "the last run's lines\n"; }
  // Without write permission on the folder its files cannot be renamed by an ordinary user, while
  // game.log itself can still be written.
  fs::permissions(logs, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  const bool opened = Debug::OpenFile((logs / "game.log").string(), 3, error);
  Debug::Log("this run's line");
  Debug::CloseFile();
  // Write permission comes back before any return, or TearDown could not remove the folder as an
  // ordinary user.
  fs::permissions(logs, fs::perms::owner_all);
  std::string out;
  if (!opened) return "not opened: " + error;
  const std::string now = DebugTest::Read(logs / "game.log");
  // Where the old log could be moved, its lines are in game.log.1; where it could not, they must
  // still be in game.log, with this run's lines added.
  const std::string last = fs::exists(logs / "game.log.1") ? DebugTest::Read(logs / "game.log.1") : now;
  if (last.find("the last run's lines") == std::string::npos) out += "the last run's log is gone\n";
  if (now.find("this run's line") == std::string::npos) out += "this run's line is missing: " + now;
  return out;
}

TEST_F(DebugTest, TheLastRunsLogIsKeptWhereItCannotBeMovedAside) {
  // An empty string means success, otherwise the text says what was lost. Each user gets a
  // separate folder, so neither sees the other's logs.
  EXPECT_EQ(KeepsTheLastRunsLog(dir / "me"), "");
  EXPECT_EQ(AsOrdinaryUser(dir / "nobody", KeepsTheLastRunsLog), "") << "as an ordinary user";
}

TEST_F(DebugTest, LinesLoggedBeforeTheFileOpensCanGoInFirst) {
  Debug::Clear();
  Debug::LogWarning("said while the store opened");
  const fs::path file = dir / "game.log";
  std::string error;
  // The last argument asks for the lines already in memory to be written to the new file ahead of
  // later ones.
  ASSERT_TRUE(Debug::OpenFile(file.string(), 3, error, true)) << error;
  Debug::Log("then the game");
  Debug::CloseFile();
  const std::string text = Read(file);
  EXPECT_LT(text.find("warning: said while the store opened\n"), text.find("then the game\n")) << text;
}

}  // namespace
}  // namespace cr::test
