// What --script accepts: a plain text file of a script's size. Anything else is refused in words
// and never read whole (a device would be read for ever, a FIFO would hold the start).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/scenario/ScriptFile.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

TEST(ScriptFileTest, OnlyAPlainFileOfAScriptsSizeIsRead) {
  const fs::path dir = fs::temp_directory_path() / ("cr-script-file-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto write = [&](const char* name, std::size_t bytes) {
    std::ofstream(dir / name, std::ios::binary) << std::string(bytes, '#');
    return (dir / name).string();
  };
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* says;  // nullptr: read
  };
  for (const Case& c : {
           Case{write("ok.scn", 12), nullptr},
           Case{write("empty.scn", 0), nullptr},
           Case{write("at-cap.scn", ScriptFile::kMaxBytes), nullptr},
           Case{write("over-cap.scn", ScriptFile::kMaxBytes + 1), "larger than 4 MB"},
           Case{"", "no file name given"},
           Case{(dir / "missing.scn").string(), "does not exist"},
           Case{dir.string(), "is a folder"},
           Case{"/dev/zero", "is a device"},
           Case{fifo, "is a FIFO"},
       }) {
    std::string text, error;
    const bool read = ScriptFile::Read(c.path, text, error);
    if (!c.says) {
      EXPECT_TRUE(read) << c.path << ": " << error;
      EXPECT_EQ(text.size(), fs::file_size(c.path)) << c.path;
    } else {
      EXPECT_FALSE(read) << c.path;
      EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
      EXPECT_LE(text.size(), ScriptFile::kMaxBytes) << c.path;
    }
  }
  if (::geteuid() != 0) {  // root reads any file
    const std::string locked = write("locked.scn", 10);
    ::chmod(locked.c_str(), 0);
    std::string text, error;
    EXPECT_FALSE(ScriptFile::Read(locked, text, error));
    EXPECT_NE(error.find("ermission"), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cr::test
