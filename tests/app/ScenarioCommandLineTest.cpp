/*
 * Runs command lines through Launcher::ParseCommandLine and checks the options it fills in, the
 * code it returns and the text it prints. The tests share Parse, which builds an argv from a list
 * of words. A code of -1 means the line was accepted and the launch goes on, 0 that --version or
 * --help was answered, and 2 that the line was refused. Each line is parsed into a new
 * LaunchOptions, so nothing carries over from an earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Launcher.h"

namespace cr::test {
namespace {

int Parse(const std::vector<const char*>& args, LaunchOptions& out) {
  // Holds writable copies, since argv wants char* and the arguments are const. The program name
  // comes first, as in a real argv, and the pointers are taken after the last insert because
  // growing the vector would move the strings.
  std::vector<std::string> storage{"cardrunner"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  return Launcher::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out);
}

TEST(ScenarioCommandLineTest, OptionsFillTheLaunch) {
  LaunchOptions o;
  ASSERT_EQ(Parse({"--headless",
                   "--script",
                   "a.scn",
                   "--save",
                   ":memory:",
                   "--seed",
                   "42",
                   "--reset",
                   "--offline",
                   "--ads",
                   "rewarded:nofill,latency=2s",
                   "--ads",
                   "interstitial:fill",
                   "--stages",
                   "5",
                   "--verbose",
                   "--screenshot",
                   "shot.png",
                   "--at",
                   "250ms",
                   "--size",
                   "390x844"},
                  o),
            -1);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "a.scn");
  EXPECT_EQ(o.savePath, ":memory:");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.reset && o.offline && o.verbose);
  EXPECT_EQ(o.stages, 5);
  ASSERT_EQ(o.ads.size(), 2u);
  EXPECT_EQ(o.ads[0].format, "rewarded");
  // The duration is stored in plain seconds: "2s" on the command line becomes "latency=2".
  EXPECT_EQ(o.ads[0].outcomes, (std::vector<std::string>{"nofill", "latency=2"}));
  EXPECT_EQ(o.ads[1].format, "interstitial");
  EXPECT_EQ(o.screenshot, "shot.png");
  // 250 ms at 60 frames a second is 0.25 * 60 = 15 frames.
  EXPECT_EQ(o.screenshotAtFrames, 15);
  ASSERT_TRUE(o.size);
  EXPECT_EQ(o.size->width, 390);
  EXPECT_EQ(o.size->height, 844);

  LaunchOptions none;
  EXPECT_EQ(Parse({}, none), -1);
  EXPECT_FALSE(none.seed);  // no seed given: the launcher picks one
}

// Bad values stand beside lines that are incomplete: "2s" is a good duration by itself, and that
// line fails for want of --screenshot.
TEST(ScenarioCommandLineTest, UsageErrorsExitWithTwo) {
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {"--bogus"},
           {"stray"},
           {"--seed", "many"},
           {"--stages", "0"},
           {"--ads", "rewarded"},
           {"--ads", "rewarded:sometimes"},
           {"--at", "2s"},
           {"--screenshot", "a.png", "--at", "soon"},
           {"--script"},
       }) {
    LaunchOptions o;
    EXPECT_EQ(Parse(args, o), 2) << args.front();
  }
  LaunchOptions o;
  EXPECT_EQ(Parse({"--version"}, o), 0);
}

TEST(ScenarioCommandLineTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // Each message is looked for as a part of the output, so a case can leave out the wording around
  // it. The twenty-digit number does not fit in 64 bits and must still be called out of range. A
  // following word that starts with -- is refused as a value, while -3 reaches the seed's own
  // check. Repeats are counted to the end of the line, hence "3 times".
  for (const Case& c : std::vector<Case>{
           {{"--stages", "abc"}, "--stages: 'abc' is not a number"},
           {{"--stages", "0"}, "--stages: 0 is out of range (1 to 1000000)"},
           {{"--stages", "99999999999999999999"}, "is out of range"},
           {{"--stages", "--headless"}, "--stages needs a value, but the next word is the option --headless"},
           {{"--save", "--reset"}, "--save needs a value"},
           {{"--seed", "-3"}, "--seed: '-3' is not a seed"},
           {{"--ads", "rewarded"}, "cardrunner: --ads: 'rewarded' is not FORMAT:OUTCOME"},
           {{"--screenshot", ""}, "--screenshot: no file name given"},
           {{"--screenshot", "shot.gif"}, "'shot.gif' is not a picture name we write (.png, .jpg, .jpeg or .bmp)"},
           {{"--screenshot", "a.png", "--at", "1e300s"}, "--at: '1e300s' is not a duration"},
           {{"--at", "2s"}, "--at needs --screenshot FILE"},
           {{"--script", ""}, "--script: no file name given"},
           {{"--size", "phone"}, "--size: 'phone' is not a size (WIDTHxHEIGHT in pixels, e.g. 390x844)"},
           {{"--size", "39x84"}, "--size: 39x84: each side is 180 to 4096 pixels"},
           {{"--size", "--headless"}, "--size needs a value"},
           {{"--stages", "2", "--stages", "3"}, "--stages is given 2 times; give it once"},
           {{"--save", "a.db", "--save", "b.db", "--save", "c.db"}, "--save is given 3 times; give it once"},
       }) {
    LaunchOptions o;
    // Capture spans just the parse; fetching the text also ends it, so the next round can start
    // its own.
    testing::internal::CaptureStderr();
    const int code = Parse(c.args, o);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2) << c.args.front();
    EXPECT_NE(said.find(c.message), std::string::npos) << c.args.front() << " said: " << said;
  }
  // Pictures in the format their name says.
  for (const char* name : {"a.png", "b.JPG", "c.jpeg", "d.bmp"}) {
    LaunchOptions o;
    // "b.JPG" shows that the ending is matched without regard to case.
    EXPECT_EQ(Parse({"--screenshot", name}, o), -1) << name;
  }
}

// The help is what a newcomer reads first: every line whole, the window's keys listed, the option
// placeholders saying what goes there.
TEST(ScenarioCommandLineTest, HelpListsTheWindowsKeysInWholeLines) {
  LaunchOptions o;
  // Help goes to stdout, unlike the usage errors, which the test above reads from stderr.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Parse({"--help"}, o), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* part : {"drag", "wheel", "Esc", "F8", "F12", "--ads SETTING", "--consent SETTING", "--size WxH"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
  for (const char* garble : {"Needs:", "SPEC"}) EXPECT_EQ(help.find(garble), std::string::npos) << help;
}

}  // namespace
}  // namespace cr::test
