// F12's pictures go to the game's data folder, never the folder the game was started from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/window/PicturePath.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

TEST(PicturePathTest, PicturesGoToThePicturesFolderOfTheDataFolderWithANewName) {
  const fs::path dir = fs::temp_directory_path() / ("cr-pictures-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ScopedEnv xdg("XDG_DATA_HOME");
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  std::tm tm{};
  tm.tm_year = 127, tm.tm_mon = 0, tm.tm_mday = 3, tm.tm_hour = 22, tm.tm_min = 5, tm.tm_sec = 9, tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  struct Case {
    std::string save;
    fs::path folder;
  };
  for (const Case& c : {Case{(dir / "mine" / "save.db").string(), dir / "mine" / "pictures"},
                        Case{":memory:", dir / "data" / "cardrunner" / "pictures"}}) {
    std::string error;
    const std::string first = NewPicturePath(c.save, when, error);
    ASSERT_EQ(first, (c.folder / "cardrunner-20270103-220509.png").string()) << error;
    EXPECT_TRUE(fs::is_directory(c.folder));
    std::ofstream(first) << "png";
    // A second picture in the same second does not overwrite the first.
    EXPECT_EQ(NewPicturePath(c.save, when, error), (c.folder / "cardrunner-20270103-220509-2.png").string());
  }
  // A folder that cannot be made is said, not written somewhere else.
  std::ofstream(dir / "file") << "x";
  std::string error;
  EXPECT_EQ(NewPicturePath((dir / "file" / "save.db").string(), when, error), "");
  EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cr::test
