// F12 in the window: the picture lands in the pictures folder beside the save, and the window says
// its whole path (not a bare name in whatever folder the game was started from).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/window/GameWindow.h"
#include "services/Services.h"
#include "tests/support/HeadlessOptions.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

TEST(GameWindowPictureTest, F12SavesIntoThePicturesFolderAndSaysTheWholePath) {
  ScopedEnv driver("SDL_VIDEODRIVER");
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  const fs::path dir = fs::temp_directory_path() / ("cr-f12-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  LaunchOptions o = HeadlessOptions(5, (dir / "save.db").string());
  o.headless = false;
  o.renderer = LaunchOptions::Renderer::Software;
  GameWindow window(o);
  if (!window.Start()) GTEST_SKIP() << "no window on this machine";
  for (int i = 0; i < 10; ++i) window.Step(1.0 / 60);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&key);
  testing::internal::CaptureStdout();
  window.Step(1.0 / 60);
  const std::string said = testing::internal::GetCapturedStdout();
  window.Finish();
  Services::Reset();

  std::vector<fs::path> pictures;
  for (const auto& e : fs::directory_iterator(dir / "pictures")) pictures.push_back(e.path());
  ASSERT_EQ(pictures.size(), 1u) << said;
  EXPECT_EQ(pictures[0].extension(), ".png");
  EXPECT_GT(fs::file_size(pictures[0]), 1000u);
  EXPECT_NE(said.find("cardrunner: saved the picture " + pictures[0].string() + "\n"), std::string::npos) << said;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cr::test
