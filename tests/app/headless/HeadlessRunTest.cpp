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
#include "tests/support/HeadlessOptions.h"

namespace cr::test {
namespace {

TEST(HeadlessRunTest, TheLastStagePlayedIsSavedBeforeTheRunEnds) {
  Debug::SetEcho(false);
  Screen::Reset();
  for (const int stages : {1, 2}) {
    LaunchOptions o = HeadlessOptions(5);
    o.stages = stages;
    std::ostringstream out;
    ASSERT_EQ(HeadlessLoop::RunGame(o, out), 0) << out.str();
    EXPECT_NE(out.str().find(fmt::format("played {} of {} stages", stages, stages)), std::string::npos) << out.str();
    // Each stage's Continue moved the saved stage on; the last one too, though the run stops there.
    EXPECT_EQ(Load(Services::save(), kStageNum), stages) << out.str();
    // Past the first stage the bot traded: the report has the trade's line and counts it.
    if (stages == 2) {
      EXPECT_NE(out.str().find("Trade before stage 2: gave "), std::string::npos) << out.str();
      EXPECT_NE(out.str().find("  trades: 1 ("), std::string::npos) << out.str();
      EXPECT_EQ(Load(Services::save(), kIsTradeUI), 1);
    }
  }
}

TEST(HeadlessRunTest, TheReportReadsAsTheScreenShowsIt) {
  Debug::SetEcho(false);
  Screen::Reset();
  LaunchOptions o = HeadlessOptions(5);
  o.stages = 2;
  o.fps = true;
  std::ostringstream out;
  ASSERT_EQ(HeadlessLoop::RunGame(o, out), 0) << out.str();
  const std::string text = out.str();
  // Stages count from 1 as the label does, screens have a reader's name, nothing follows the
  // summary but the tick times, the log and the store, one record a line.
  EXPECT_NE(text.find("Stage 1 done: map 1 of 5 (Map0), Aria's card"), std::string::npos) << text;
  EXPECT_NE(text.find("Stage 2 done"), std::string::npos) << text;
  EXPECT_EQ(text.find("Stage 0"), std::string::npos) << text;
  EXPECT_EQ(text.find("EngindUI"), std::string::npos) << text;
  const std::size_t summary = text.find("summary: played 2 of 2 stages in ");
  ASSERT_NE(summary, std::string::npos) << text;
  EXPECT_EQ(text.find("Scene", summary), std::string::npos) << "a scene line after the summary:\n" << text;
  EXPECT_NE(text.find("ticks: ", summary), std::string::npos) << text;
  EXPECT_NE(text.find("      Aria         currentCardAmount"), std::string::npos) << text;
  EXPECT_EQ(text.find("[{\""), std::string::npos) << "raw JSON in the report:\n" << text;
  // One clock: the summary's game time is the time of the last stage's line.
  const std::size_t last = text.rfind("Stage 2 done");
  const std::string lastTime = text.substr(text.rfind('\n', last) + 1, last - text.rfind('\n', last) - 1);
  const std::string total = text.substr(summary + 33, text.find("s of game time", summary) - summary - 33);
  EXPECT_EQ(std::stod(lastTime.substr(0, lastTime.find('s'))), std::stod(total)) << text;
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
    LaunchOptions o = HeadlessOptions(5);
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
