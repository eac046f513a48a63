/*
 * Checks what the log keeps and writes when it gets a flood of lines or is opened run after run.
 * Two stores are watched: the lines in memory, read back through Since and Contains, and the log
 * file, read from disk after a Flush or CloseFile. Debug's state is shared by the whole process,
 * so each test begins with an empty log and at the end closes the file, sets the capacity and
 * removes the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/core/Debug.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

struct DebugTest : ::testing::Test {
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::Clear();
    // The process id keeps test processes that run side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("cr-debug-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    Debug::CloseFile();
    Debug::SetCapacity(8192);
    Debug::Clear();
    fs::remove_all(dir);
  }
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
  for (int i = 0; i < 250; ++i) Debug::LogError("Update of Boom threw");
  // A different line ends the run of repeats, so the file can give the total of 250, after the
  // counts at 10 and 100.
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
  // The capacity of 100 recent lines, plus the first error and the first warning, which are kept
  // beyond it.
  EXPECT_EQ(lines.size(), 102u);
  // A window that starts after it does not see it.
  EXPECT_FALSE(Debug::Contains("catalogue missing", 2));
}

TEST_F(DebugTest, TheLogFileKeepsAFewRuns) {
  const fs::path file = dir / "game.log";
  std::string error;
  // With 3 old files kept, run 5 is in game.log, run 4 in .1, run 3 in .2 and run 2 in .3; run 1
  // has dropped out.
  for (int run = 1; run <= 5; ++run) {
    ASSERT_TRUE(Debug::OpenFile(file.string(), 3, error)) << error;
    Debug::LogWarning("run " + std::to_string(run));
    Debug::CloseFile();
  }
  EXPECT_NE(Read(file).find("warning: run 5"), std::string::npos);
  EXPECT_NE(Read(file.string() + ".1").find("warning: run 4"), std::string::npos);
  EXPECT_NE(Read(file.string() + ".3").find("warning: run 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(file.string() + ".4"));

  EXPECT_FALSE(Debug::OpenFile("/proc/no-such-folder/x.log", 3, error));
  EXPECT_NE(error.find("cannot write the log file"), std::string::npos);
  Debug::LogError("still logged without a file");
  EXPECT_TRUE(Debug::Contains("still logged without a file"));
}

}  // namespace
}  // namespace cr::test
