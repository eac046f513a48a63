/*
 * Plays short scripts from start to end and judges them by the exit code, the counts of checks and
 * failures, and the printed output. Most tests use the fixture's Run, whose small game has a
 * Counter object with fields that scripts read and set. A failed line is reported under its line
 * number and the script goes on, so one script can gather several failures. The order inside a
 * script matters: the game launches at the first command that needs frames, and relaunch, reset
 * and mark change what later lines see.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "ScenarioFixture.h"
#include "engine/scene/Application.h"
#include "services/save/SaveStore.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The first line runs before the launch and is the one expected failure: an expect does not start
// the game, the until after it does. An until counts as a check too, so one until and ten expects
// make 11.
TEST_F(ScenarioTest, LaunchesAtTheFirstRunAndReachesTheGame) {
  const ScenarioResult r =
      Run("expect scene GameScene\n"  // line 1: not launched yet
          "until scene GameScene within 1s\n"
          "expect log \"loading done\"\n"
          "expect text StageText = \"STAGE 1\"\n"
          "expect active Menu/Continue\n"
          "expect inactive Off\n"
          "expect absent Nothing\n"
          "expect Counter.list.Count = 3\n"
          "expect Counter.list[2] = 6\n"
          "expect Counter.target = Continue\n"
          "expect Counter.speed = 0.1\n");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.failures, 1) << r.output;
  // Pins the line number, the command as written and what was found instead.
  EXPECT_THAT(r.output,
              HasSubstr("test.scn:1: expect scene GameScene \u2014 found no scene: the game has not launched yet"));
  EXPECT_EQ(r.checks, 11);
}

TEST_F(ScenarioTest, FailedExpectationsGiveTheirLineAndWhatWasFound) {
  const ScenarioResult r =
      Run("until scene GameScene\n"
          "# a comment line still counts\n"
          "expect Counter.taps = 5\n"
          "expect text StageText = \"STAGE 2\"\n"
          "expect active Off\n"
          "expect absent Menu/Continue\n"
          "expect Counter.list[7] = 1\n"
          "expect Nobody.field = 1\n"
          "expect log \"never logged\"\n"
          "expect nolog \"loading done\"\n"
          "expect Counter.target < 3\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.failures, 9) << r.output;
  // The newline at the end is part of the match, so nothing may follow the value found.
  EXPECT_THAT(r.output, HasSubstr("test.scn:3: expect Counter.taps = 5 \u2014 found 0\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:4: expect text StageText = \"STAGE 2\" \u2014 found text \"STAGE 1\"\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:5: expect active Off \u2014 found \"Off\" is inactive\n"));
  // The script names the object by a part of its path, and the message answers with the full path,
  // which tells the reader which object was matched.
  EXPECT_THAT(r.output, HasSubstr("test.scn:6: expect absent Menu/Continue \u2014 found \"Menu/Continue\" is there "
                                  "(active) at Canvas/Menu/Continue\n"));
  // A path that cannot be followed fails with its reason and does not count as some default value.
  EXPECT_THAT(r.output, HasSubstr("test.scn:7: expect Counter.list[7] = 1 \u2014 found Counter.list[7]: index [7] is "
                                  "outside a list of 3\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:8: expect Nobody.field = 1 \u2014 found no class 'Nobody'"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:9: expect log \"never logged\" \u2014 found no line containing "
                                  "\"never logged\" since launch"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:10: expect nolog \"loading done\" \u2014 found [info] loading done\n"));
  // Text has no order against a number, so "<" fails with an explanation and is not quietly taken
  // as false.
  EXPECT_THAT(r.output, HasSubstr("test.scn:11: expect Counter.target < 3 \u2014 found cannot order \"Continue\""));
  EXPECT_THAT(r.output, HasSubstr("test.scn: FAILED (9 failed, 10 checks)"));
}

TEST_F(ScenarioTest, AScriptWithoutCommandsIsAnErrorNotAPass) {
  // Blank lines and comments parse without error, so just the missing commands can turn the run
  // down. Exit code 2 means not run, apart from 1 for a script that ran and failed.
  for (const std::string text : {"", "\n\n", "# only a comment\n   \n"}) {
    const ScenarioResult r = Run(text);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_THAT(r.output, HasSubstr("not run: the script holds no commands")) << r.output;
  }
}

// 0.5s is 30 frames. The first until spends all of them and fails, and the script goes on with
// frames at 30. The next one needs 10 more and stops at 40 without using up its second. The last
// has no frames to spend and still passes, so a condition is tested before the first frame is run.
TEST_F(ScenarioTest, UntilGivesUpAfterItsDurationWithTheLastValue) {
  const ScenarioResult r =
      Run("until scene GameScene\n"
          "set Counter.frames = 0\n"
          "until Counter.taps = 1 within 0.5s\n"
          "expect Counter.frames = 30\n"  // it waited exactly 30 frames
          "until Counter.frames >= 40 within 1s\n"
          "expect Counter.frames = 40\n"  // and stops at the frame it holds
          "until Counter.frames >= 40 within 0f\n");
  EXPECT_EQ(r.failures, 1) << r.output;
  EXPECT_THAT(r.output, HasSubstr("test.scn:3: until Counter.taps = 1 \u2014 not within 0.5s, found 0\n"));
}

TEST_F(ScenarioTest, SaveSetWritesTheStoreAsAnEarlierGameWould) {
  const ScenarioResult r =
      Run("save-set StageNum int 3\n"
          "save-set isReview bool true\n"
          "save-set Percentage float 0.1\n"
          "save-set CardDB json [{\"currentCardAmount\": [0, 0, 1]}, {\"currentCardAmount\": [2]}]\n"
          "expect save StageNum = 3\n"
          "expect save StageNum > 2\n"
          "expect save isReview = true\n"
          "expect save Percentage = 0.1\n"
          "expect save CardDB[0].currentCardAmount[2] = 1\n"
          "expect save CardDB.Count = 2\n"
          "expect save CardDB[1] = {\"currentCardAmount\": [2]}\n"
          "expect nosave TmpStageNum\n"
          "expect save isReview = 1\n"  // 13: a bool is not an int
          "expect save TmpStageNum = 0\n"
          "expect save CardDB[1].currentCardLevel = 0\n"
          "expect nosave StageNum\n"
          "reset\n"
          "expect nosave StageNum\n");
  EXPECT_EQ(r.failures, 4) << r.output;
  EXPECT_THAT(r.output, HasSubstr("test.scn:13: expect save isReview = 1 \u2014 found true\n"));
  EXPECT_THAT(r.output,
              HasSubstr("test.scn:14: expect save TmpStageNum = 0 \u2014 found no key \"TmpStageNum\" in the store\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:15: expect save CardDB[1].currentCardLevel = 0 \u2014 found "
                                  "CardDB[1].currentCardLevel: no field 'currentCardLevel'"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:16: expect nosave StageNum \u2014 found StageNum = 3\n"));
}

TEST_F(ScenarioTest, TapPressesThroughTheEventSystemOrSaysWhyNot) {
  const ScenarioResult r =
      Run("until scene GameScene\n"
          "tap Continue\n"
          "expect Counter.taps = 1\n"
          "expect log \"Continue pressed\"\n"
          "tap Off\n"
          "tap Hidden\n"
          "tap Nowhere\n"
          "tap Clipped\n"
          "pause\n"
          "tap Continue\n"
          "resume\n"
          "tap Menu/Continue\n"
          "expect Counter.taps = 2\n"
          "expect nolog \"Hidden pressed\"\n");
  EXPECT_EQ(r.failures, 5) << r.output;
  EXPECT_THAT(r.output, HasSubstr("test.scn:5: tap Off \u2014 \"Off\" is inactive\n"));
  // The point tried and the object on top are both named, which is what one needs to find the
  // overlap.
  EXPECT_THAT(r.output, HasSubstr("test.scn:6: tap Hidden \u2014 it is covered at (360, 300) by \"Canvas/Cover\"\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:7: tap Nowhere \u2014 no object \"Nowhere\" in the loaded scenes\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:8: tap Clipped \u2014 its centre (300, 1100) is outside the view "
                                  "\"Canvas/View\" it is shown in\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:10: tap Continue \u2014 the application is paused"));
}

// A failed line quotes the script and the game as a terminal can show them: one line, escapes for
// control bytes.
TEST_F(ScenarioTest, FailedLinesShowControlBytesEscaped) {
  // The names carry an escape sequence and a bell as raw bytes. The line with "a\nb" is refused as
  // well and makes the third failure, though its message is not checked here.
  const ScenarioResult r =
      Run("until scene GameScene\n"
          "tap \"Menu\x1b]0;owned\x07\"\n"
          "set Counter.target = \"a\\nb\"\n"
          "expect text StageText = \"\x1b[1m\"\n");
  EXPECT_EQ(r.failures, 3) << r.output;
  EXPECT_THAT(r.output,
              HasSubstr("test.scn:2: tap \"Menu\\x1B]0;owned\\x07\" \u2014 no object \"Menu\\x1B]0;owned\\x07\""));
  EXPECT_THAT(r.output, HasSubstr("test.scn:4: expect text StageText = \"\\x1B[1m\" \u2014 found"));
  // Looks through the whole output and not just the failed lines, so a raw byte is caught wherever
  // it was printed.
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find('\x07'), std::string::npos) << r.output;

  // A dump shows what the store and the log hold the same way, line by line.
  const ScenarioResult dumped =
      Run("save-set \"Title\x1b]0;owned\x07\" int 1\n"
          "until scene GameScene\n"
          "tap \"Menu\x1b[2J\"\n"
          "dump save\n"
          "dump log\n");
  EXPECT_THAT(dumped.output, HasSubstr("Title\\x1B]0;owned\\x07"));
  EXPECT_EQ(dumped.output.find('\x1b'), std::string::npos) << dumped.output;
  EXPECT_EQ(dumped.output.find('\x07'), std::string::npos) << dumped.output;
  // The line breaks of the dump itself must survive. Escaping a dump as one string would turn them
  // into \n and run the sections together.
  EXPECT_THAT(dumped.output, HasSubstr("\n--- dump log"));
}

// `set` is QA's hand on the game's fields, not a way past the bounds saved progress keeps: on the
// real game a value the store never holds is refused (the stage label and the result screen's
// copies would overflow with it), and the stage goes on as it was.
TEST_F(ScenarioTest, SetRefusesValuesPastWhatSavedProgressHolds) {
  // The runner is built by hand and given no content of its own, so it plays the real game and not
  // the fixture's, and the longer wait of 15s leaves room for its loading.
  LaunchOptions o;
  o.savePath = ":memory:";
  ScenarioRunner runner(o, "test.scn");
  const ScenarioResult r = runner.Run(
      "reset\n"
      "ads appopen nofill\n"
      "until scene GameScene within 15s\n"
      "set GameManager.StageNum = 2147483647\n"
      "set GameManager.TmpStageNum = -1\n"
      "set CardManager.cardDBs[0].currentCardAmount[0] = 2147483647\n"
      "set CardManager.cardDBs[0].currentCardLevel = 4\n"
      "set GameManager.StageNum = 100000000\n"
      "run 1s\n"
      "expect text StageText = \"Stage 100000001\"\n");
  EXPECT_EQ(r.failures, 4) << r.output;
  EXPECT_THAT(r.output, HasSubstr("test.scn:4: set GameManager.StageNum = 2147483647 \u2014 GameManager.StageNum: "
                                  "StageNum holds 0 to 100000000, not 2147483647\n"));
  EXPECT_THAT(r.output, HasSubstr("TmpStageNum holds 0 to 100000000, not -1\n"));
  EXPECT_THAT(r.output, HasSubstr("currentCardAmount holds 0 to 1000000000, not 2147483647\n"));
  EXPECT_THAT(r.output, HasSubstr("currentCardLevel holds 0 to 3, not 4\n"));
}

// The drag is spread over 30 frames, and its steps must add up to exactly 240. The check for one
// finger has to come before the pinch, which puts down the second finger and raises maxTouches to
// 2.
TEST_F(ScenarioTest, DragAndPinchMoveFingersOverTheirFrames) {
  const ScenarioResult r =
      Run("until scene GameScene\n"
          "drag 240 -30 over 0.5s\n"
          "expect Counter.movedX = 240\n"
          "expect Counter.maxTouches = 1\n"
          "pinch 2 over 10f\n"
          "expect Counter.maxTouches = 2\n");
  EXPECT_EQ(r.failures, 0) << r.output;
}

// The run of 1s would add 60 frames if the pause were ignored. After resume exactly 10 are
// counted, so the paused time is not made up for later.
TEST_F(ScenarioTest, PausedGameRunsNoFrames) {
  const ScenarioResult r =
      Run("until scene GameScene\n"
          "set Counter.frames = 0\n"
          "pause\n"
          "run 1s\n"
          "expect Counter.frames = 0\n"
          "resume\n"
          "run 10f\n"
          "expect Counter.frames = 10\n");
  EXPECT_EQ(r.failures, 0) << r.output;
}

// Counter.taps is set to 7 so that a 0 afterwards proves the game was built anew, while StageNum
// must still be 2 in the store. After mark the "loading done" of the first launch no longer
// counts. Both relaunch and reset launch at once: the Loading scene is there on the next line,
// without an until.
TEST_F(ScenarioTest, RelaunchKeepsTheStoreAndStartsAtTheLoadingScene) {
  const ScenarioResult r =
      Run("save-set StageNum int 2\n"
          "until scene GameScene\n"
      "run 1f\n"
          "set Counter.taps = 7\n"
          "mark\n"
          "expect nolog \"loading done\"\n"
          "relaunch\n"
          "expect scene Loading\n"
          "expect save StageNum = 2\n"
          "until log \"loading done\" within 1s\n"  // a relaunch starts a new log window
          "until scene GameScene\n"
      "run 1f\n"
          "expect Counter.taps = 0\n"
          "reset\n"  // empties the store and relaunches
          "expect scene Loading\n"
          "expect nosave StageNum\n");
  EXPECT_EQ(r.failures, 0) << r.output;
}

// A phone's screen: `size` (or --size) sets the pictures' size and the layout, from the next frame
// and across relaunches; a tap still finds its button where the phone's layout put it.
TEST_F(ScenarioTest, SizeGivesPicturesAndLayoutAPhonesScreenAcrossRelaunches) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // Each letter names its own file in the temporary folder, so a script's pictures do not
  // overwrite one another.
  const auto picture = [&](const char* name) { return (dir / fmt::format("cr_size_{}.png", name)).string(); };
  // Gives the size of a picture as text and deletes the file, so a picture can be measured once.
  // If it cannot be loaded, the reason is returned in place of the size and appears in the failed
  // comparison.
  const auto sizeOf = [](const std::string& file) {
    SDL_Surface* png = IMG_Load(file.c_str());
    if (!png) return std::string("no picture: ") + IMG_GetError();
    const std::string size = fmt::format("{}x{}", png->w, png->h);
    SDL_FreeSurface(png);
    std::remove(file.c_str());
    return size;
  };
  // Three launch states are pictured: a size given before launch, the same size after a relaunch,
  // and a size changed while the game runs. The change takes effect with the next frame, hence the
  // run of 1f before the tap. 1170x2532 is three times 390x844. The second check again expects 1
  // tap, since the relaunch set the count back to 0.
  const ScenarioResult r =
      Run(fmt::format("size 390x844\n"
                      "until scene GameScene within 1s\n"
                      "tap Menu/Continue\n"
                      "run 1f\n"
                      "expect Counter.taps = 1\n"
                      "screenshot {}\n"
                      "relaunch\n"
                      "until scene GameScene within 1s\n"
                      "screenshot {}\n"
                      "size 1170x2532\n"
                      "run 1f\n"
                      "tap Menu/Continue\n"
                      "run 1f\n"
                      "expect Counter.taps = 1\n"
                      "screenshot {}\n",
                      picture("a"), picture("b"), picture("c")));
  EXPECT_EQ(r.failures, 0) << r.output;
  EXPECT_EQ(sizeOf(picture("a")), "390x844");
  EXPECT_EQ(sizeOf(picture("b")), "390x844");  // a relaunch keeps the size
  EXPECT_EQ(sizeOf(picture("c")), "1170x2532");

  // The same size given as a launch option, without a size command in the script.
  LaunchOptions phone;
  phone.size = ScreenSize{390, 844};
  EXPECT_EQ(Run(fmt::format("run 5f\nscreenshot {}\n", picture("d")), phone).failures, 0);
  EXPECT_EQ(sizeOf(picture("d")), "390x844");
  // Runs after the phone-sized ones in the same process, so it also shows that a size does not
  // leak into the next run.
  EXPECT_EQ(Run(fmt::format("run 5f\nscreenshot {}\n", picture("e"))).failures, 0);
  EXPECT_EQ(sizeOf(picture("e")), "720x1280");  // and without it, the reference screen
}

// The script draws, taps, drags and relaunches, then dumps the log, the tree and the store, so the
// comparison covers their content too. A time, an address or an unordered listing in the output
// would break it.
TEST_F(ScenarioTest, SameScriptAndSeedGiveTheSameOutput) {
  const std::string script =
      "seed 42\n"
      "until scene GameScene\n"
      "run 1f\n"
      "tap Continue\n"
      "drag 50 0\n"
      "relaunch\n"
      "run 1s\n"
      "dump log\n"
      "dump tree\n"
      "dump save\n";
  const ScenarioResult first = Run(script);
  const ScenarioResult second = Run(script);
  EXPECT_EQ(first.output, second.output);
  EXPECT_THAT(first.output, HasSubstr("[info] draw "));
  EXPECT_THAT(first.output, HasSubstr("[info] loading done\n"));
  // Indentation shows depth in the tree, and an inactive object is marked before its components
  // are listed.
  EXPECT_THAT(first.output, HasSubstr("scene \"GameScene\" (build index 1)\n  Counter (Counter)\n"));
  EXPECT_THAT(first.output, HasSubstr("    Off [inactive] (RectTransform, Image, Button)\n"));
  // `dump log` shows the current launch only: one launch of the fixture logs one draw.
  const std::string log = first.output.substr(first.output.find("--- dump log"));
  EXPECT_THAT(log.substr(0, log.find("--- dump tree")), Not(HasSubstr("Continue pressed")));

  // An object's name dumps its fields as JSON, under a heading with the script line. An unknown
  // name is reported and does not end the run.
  const ScenarioResult fields = Run("until scene GameScene\ndump Counter\ndump Nobody\n");
  EXPECT_THAT(fields.output, HasSubstr("--- dump Counter (test.scn:2)\n{\n  \"frames\": "));
  EXPECT_THAT(fields.output, HasSubstr("\"target\": \"Continue\""));
  EXPECT_THAT(fields.output, HasSubstr("test.scn:3: dump Nobody \u2014 cannot dump 'Nobody'"));

  // Swaps the first line, the seed, and keeps the rest. Without a difference here, the equality
  // above could come from output that ignores the seed.
  const ScenarioResult other = Run("seed 43\n" + script.substr(script.find('\n') + 1));
  EXPECT_NE(first.output, other.output);
}

TEST_F(ScenarioTest, LinesThatDoNotParseStopTheScriptBeforeItRuns) {
  // Puts a store in place before the run, so that the last check has one to look in.
  Services::SetSave(SaveStore::Open(":memory:"));
  const ScenarioResult r =
      Run("save-set StageNum int 1\n"
          "runn 1s\n"
          "expect scene\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.failures, 2);
  EXPECT_THAT(r.output, HasSubstr("test.scn:2: error: unknown command 'runn'\n"));
  EXPECT_THAT(r.output, HasSubstr("test.scn:3: error: 'scene' needs an object name\n"));
  EXPECT_FALSE(Services::save().HasKey("StageNum"));
}

// The game starts offline by the option, but a network command wins over it and lasts: after the
// relaunch the game is online and does not fall back to the option. A frame is run before each
// check.
TEST_F(ScenarioTest, NetworkFollowsTheScriptAndTheOfflineOptionAcrossRelaunches) {
  LaunchOptions offline;
  offline.offline = true;
  ScenarioResult r = Run(
      "until scene GameScene\n"
      "run 1f\n"
      "expect Counter.online = false\n"
      "network on\n"
      "run 1f\n"
      "expect Counter.online = true\n"
      "relaunch\n"
      "until scene GameScene\n"
      "run 1f\n"
      "expect Counter.online = true\n",
      offline);
  EXPECT_EQ(r.failures, 0) << r.output;
  // The other direction: switched off before the launch, the network is off from the start and
  // stays off through a relaunch until the script turns it on.
  r = Run(
      "network off\n"
      "until scene GameScene\n"
      "run 1f\n"
      "expect Counter.online = false\n"
      "relaunch\n"
      "until scene GameScene\n"
      "run 1f\n"
      "expect Counter.online = false\n"
      "network on\n"
      "run 1f\n"
      "expect Counter.online = true\n");
  EXPECT_EQ(r.failures, 0) << r.output;
  // Neither the offline option nor the last network command of an earlier run may carry over into
  // this one.
  EXPECT_EQ(Run("until scene GameScene\nrun 1f\nexpect Counter.online = true\n").failures, 0) << "on by default";
}

}  // namespace
}  // namespace cr::test
