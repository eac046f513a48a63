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
      EXPECT_NE(out.str().find("Trade before stage 2: "), std::string::npos) << out.str();
      EXPECT_NE(out.str().find("  trades: 1 ("), std::string::npos) << out.str();
      EXPECT_EQ(Load(Services::save(), kIsTradeUI), 1);
    }
  }
}

// The report is for the person who started the run: stages as the label counts them, levels as the
// cards show them, no object or map names; --verbose adds the times, maps, screens and scene loads.
TEST(HeadlessRunTest, TheReportSpeaksToAPersonAndVerboseKeepsTheDetail) {
  Debug::SetEcho(false);
  Screen::Reset();
  for (const bool verbose : {false, true}) {
    LaunchOptions o = HeadlessOptions(5);
    o.stages = 2;
    o.fps = true;
    o.verbose = verbose;
    std::ostringstream out;
    ASSERT_EQ(HeadlessLoop::RunGame(o, out), 0) << out.str();
    const std::string text = out.str();
    // (stage 0's reward gate is free, and the bot runs through it: the card ends epic)
    EXPECT_NE(text.find("  Stage 1 cleared with Aria's card at EPIC"), std::string::npos) << text;
    EXPECT_NE(text.find("  Trade before stage 2: "), std::string::npos) << text;
    EXPECT_NE(text.find("Stage 2 cleared with Blaze's card at "), std::string::npos) << text;
    EXPECT_NE(text.find("  cards reached EPIC"), std::string::npos) << text;
    for (const char* never : {"Stage 0", "EngindUI", "level 2", "[{\""})
      EXPECT_EQ(text.find(never), std::string::npos) << never << " in:\n" << text;
    const std::size_t summary = text.find("summary: played 2 of 2 stages in ");
    ASSERT_NE(summary, std::string::npos) << text;
    EXPECT_NE(text.find("ticks: ", summary), std::string::npos) << text;
    if (!verbose) {
      EXPECT_NE(text.find("      Aria         \u2605 "), std::string::npos) << text;
      EXPECT_NE(text.find(", EPIC 0; carried at "), std::string::npos) << text;
      for (const char* detail : {"map 1 of", "GameScene", "result screen", " ms, ", "currentCard"})
        EXPECT_EQ(text.find(detail), std::string::npos) << detail << " without --verbose:\n" << text;
      continue;
    }
    EXPECT_NE(text.find("+4 copies: map 1 of 10 (Map0), the \u2605\u2605\u2605 result screen  ["), std::string::npos)
        << text;
    EXPECT_NE(text.find("  GameScene\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      Aria         currentCardAmount"), std::string::npos) << text;
    EXPECT_EQ(text.find("Scene", summary), std::string::npos) << "a scene line after the summary:\n" << text;
    // One clock: the summary's game time is the time of the last stage's line.
    const std::size_t last = text.rfind("Stage 2 cleared");
    const std::string lastTime = text.substr(text.rfind('\n', last) + 1, last - text.rfind('\n', last) - 1);
    const std::string total = text.substr(summary + 33, text.find("s of game time", summary) - summary - 33);
    EXPECT_EQ(std::stod(lastTime.substr(0, lastTime.find('s'))), std::stod(total)) << text;
  }
}

// A run that cannot finish its stage says why, and does not wait its five minutes a stage for a
// network that was switched off for the whole run.
TEST(HeadlessRunTest, AnOfflineRunSaysTheRunnerWaitsForTheNetworkAndStops) {
  Debug::SetEcho(false);
  Screen::Reset();
  LaunchOptions o = HeadlessOptions(5);
  o.network.reset();
  o.offline = true;
  o.stages = 3;
  std::ostringstream out;
  EXPECT_EQ(HeadlessLoop::RunGame(o, out), 1) << out.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("  Stage 1 not finished: the network is off: the runner waits for it (the run was started "
                      "with --offline). Aria's card stood at \u2605.\n"),
            std::string::npos)
      << text;
  const std::size_t summary = text.find("summary: played 0 of 3 stages in ");
  ASSERT_NE(summary, std::string::npos) << text;
  EXPECT_LT(std::stod(text.substr(summary + 33)), 30.0) << "waited for a network that never comes:\n" << text;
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
