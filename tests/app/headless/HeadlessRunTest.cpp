// The plain headless run (`cardrunner --headless --stages N`) on the real game: the autopilot plays
// the stages it was asked for, and what it reports as played is in the store when the run ends.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sstream>
#include <string>

#include "app/Launcher.h"
#include "app/headless/HeadlessLoop.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "game/SaveKeys.h"
#include "services/Services.h"
#include "services/save/SaveKey.h"

namespace cr::test {
namespace {

TEST(HeadlessRunTest, TheLastStagePlayedIsSavedBeforeTheRunEnds) {
  Debug::SetEcho(false);
  Screen::Reset();
  for (const int stages : {1, 2}) {
    LaunchOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.seed = 5;
    o.stages = stages;
    std::ostringstream out;
    ASSERT_EQ(HeadlessLoop::RunGame(o, out), 0) << out.str();
    EXPECT_NE(out.str().find(fmt::format("played {} of {} stages", stages, stages)), std::string::npos) << out.str();
    // Each stage's Continue moved the saved stage on; the last one too, though the run stops there.
    EXPECT_EQ(Load(Services::save(), kStageNum), stages) << out.str();
  }
}

// A picture that was asked for and not written is a failed run, not a quiet success.
TEST(HeadlessRunTest, AScreenshotNotWrittenFailsTheRun) {
  Debug::SetEcho(false);
  Screen::Reset();
  struct Case {
    const char* file;
    long long atFrames;
    const char* says;
  };
  const std::string unwritable = ::testing::TempDir() + "no-such-folder/shot.png";
  for (const Case& c : {Case{unwritable.c_str(), 60, " failed: "}, Case{"", 60LL * 60 * 60, "before --at"}}) {
    LaunchOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.seed = 5;
    o.stages = 1;
    o.screenshot = *c.file ? c.file : ::testing::TempDir() + "late-shot.png";
    o.screenshotAtFrames = c.atFrames;
    std::ostringstream out;
    EXPECT_EQ(HeadlessLoop::RunGame(o, out), 1) << out.str();
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace cr::test
