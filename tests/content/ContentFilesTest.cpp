/*
 * Feeds the map and catalogue readers JSON that is valid but for one edit, and pins the text of
 * each refusal: the path of the key, what was expected there and, in many cases, what was found.
 * The first tests work on strings in memory through Parse. The ContentFolderTest cases write real
 * files into a folder of their own, which brings in the file path in front of the message, the
 * order of the maps and the settings check. The last test reads the content that the program
 * itself loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "content/Catalogue.h"
#include "content/ContentCheck.h"
#include "content/MapData.h"
#include "services/settings/Settings.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

namespace fs = std::filesystem;

// A small valid map; each case below breaks one thing in it.
const char* kMap = R"({
  "name": "Tiny",
  "look": {"sky": [0.5, 0.7, 0.9], "road": [[0.4, 0.4, 0.5], [0.3, 0.3, 0.4]], "prop": "pine"},
  "track": {"width": 40, "points": [[0, 0, 0], [0, 0, 100], [0, 0, 200]]},
  "valueGates": [{"d": 50, "x": -9.5, "value": 10}],
  "gems": [{"d": 60, "x": 3}],
  "traps": [{"d": 70, "id": "t1"}],
  "trapButtons": [{"d": 65, "trap": "t1"}],
  "rewardGates": [{"d": 80, "kind": "moving", "name": "MovingGate"}],
  "finish": {"d": 190, "confetti": 3}
})";

// Edits a copy, and only the first place where `from` stands. A `from` that is not in the text
// fails the test here and returns the text unchanged, so a case that no longer fits the base JSON
// is noticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ContentFilesTest, AMapOutOfShapeOrRangeNamesTheKeyAndWhatWasExpected) {
  MapData ok;
  std::string error;
  // The unedited map has to pass first; otherwise a fault in kMap itself could be what makes the
  // cases below fail.
  ASSERT_TRUE(MapData::Parse(kMap, ok, error)) << error;
  EXPECT_EQ(ok.valueGates.at(0).value, 10);
  EXPECT_EQ(ok.rewardGates.at(0).kind, MapData::RewardKind::Moving);

  // `from` is a snippet of kMap, `to` takes its place, and `message` is a part of the error that
  // must come back.
  struct Case {
    std::string from, to, message;
  };
  // The upper bound of 200 for finish.d and gems[0].d agrees with the length of this track, whose
  // points run from 0 to 200 along one axis. 4294967297 is 2^32 + 1: cut down to 32 bits it would
  // be 1, which lies within -1000 to 1000, so the case passes only if the range is checked on the
  // full number.
  for (const Case& c : std::vector<Case>{
           {R"("x": -9.5)", R"("x": "left")", R"(valueGates[0].x: expected a number from -20 to 20, found "left")"},
           {R"("x": -9.5)", R"("x": -25)", "valueGates[0].x: expected a number from -20 to 20, found -25"},
           {"[0, 0, 0]", R"(["a", 0, 0])",
            R"(track.points[0][0]: expected a number from -100000 to 100000, found "a")"},
           {"[0, 0, 0]", "[0, 0]", "track.points[0]: expected a list of 3 entries, found [0,0]"},
           {R"({"width": 40, "points": [[0, 0, 0], [0, 0, 100], [0, 0, 200]]})", "[]",
            "track: expected an object {...}, found []"},
           {R"("name": "Tiny")", R"("name": 7)", "name: expected a text of 1 to 64 characters, found 7"},
           {R"("width": 40)", R"("width": 0)", "track.width: expected a number from 4 to 200, found 0"},
           {R"("width": 40)", R"("width": -40)", "track.width: expected a number from 4 to 200"},
           {R"("d": 190)", R"("d": 900)", "finish.d: expected a number from 1 to 200, found 900"},
           {R"("d": 60)", R"("d": -1)", "gems[0].d: expected a number from 0 to 200"},
           {R"("value": 10)", R"("value": 4294967297)",
            "valueGates[0].value: expected a whole number from -1000 to 1000, found 4294967297"},
           {R"("value": 10)", R"("value": 0)", "valueGates[0].value: expected a value other than 0"},
           {R"("value": 10)", R"("value": 2.5)", "valueGates[0].value: expected a whole number"},
           {R"("confetti": 3)", R"("confetti": 2147483647)",
            "finish.confetti: expected a whole number from 0 to 50, found 2147483647"},
           {R"("trap": "t1")", R"("trap": "t9")",
            R"(trapButtons[0].trap: expected the id of one of the map's traps, found "t9")"},
           // Found by the map fuzzer: a button without "trap" on a map whose traps all have ids.
           {R"("trap": "t1")", R"("x": 1)",
            "trapButtons[0].trap: expected the id of one of the map's traps, found nothing"},
           {R"("kind": "moving")", R"("kind": "wobbly")",
            R"(rewardGates[0].kind: expected one of "plain", "moving", "movingParent")"},
           {R"("finish": {"d": 190, "confetti": 3})", R"("end": {})", "finish: expected a value, found nothing"},
           {R"("gems": [{"d": 60, "x": 3}])", R"("gems": {"d": 60})", "gems: expected a list of 0 to 10000 entries"},
           {R"([0.5, 0.7, 0.9])", R"([0.5, 1.7, 0.9])", "look.sky[1]: expected a number from 0 to 1, found 1.7"},
           {R"([0.3, 0.3, 0.4]])", R"([0.3, 0.3]])", "look.road[1]: expected a list of 3 entries, found [0.3,0.3]"},
           {R"("prop": "pine")", R"("prop": "palace")", R"(look.prop: expected one of "none", "tree", "pine")"},
       }) {
    MapData m;
    // One string serves all cases. Without the clear, a message left from the case before could
    // satisfy this one: the text expected for width -40 is the beginning of the one for width 0.
    error.clear();
    EXPECT_FALSE(MapData::Parse(Replace(kMap, c.from, c.to), m, error)) << c.to;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.to << "\n  gave: " << error;
  }
  MapData m;
  // These brackets are never closed, so the text is broken JSON as well, yet the error has to
  // speak of the depth.
  EXPECT_FALSE(MapData::Parse(std::string(100000, '['), m, error));
  EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
  // The first 120 characters end inside the outer object, as a file cut off half way would.
  EXPECT_FALSE(MapData::Parse(std::string(kMap).substr(0, 120), m, error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

// The valid base for the catalogue cases, with one line in each list and four values in each power
// and amount. Nova has no "look" and is still accepted.
const char* kCatalogue = R"({
  "playerLines": [{"name": "Aria", "look": {"hue": 205, "motif": "bubbles"}, "power": [10, 25, 60, 150], "amount": [1, 0, 0, 0]}],
  "specialLines": [{"name": "Nova", "power": [40, 90, 200, 400], "amount": [0, 0, 0, 0]}]
})";

TEST(ContentFilesTest, ACatalogueOutOfShapeOrRangeNamesTheKeyAndWhatWasExpected) {
  Catalogue ok;
  std::string error;
  ASSERT_TRUE(Catalogue::Parse(kCatalogue, ok, error)) << error;
  EXPECT_EQ(ok.playerLines.at(0).look.motif, "bubbles");

  struct Case {
    std::string from, to, message;
  };
  // As with the maps, 4294967297 would shrink to an acceptable 1 in 32 bits. The last case shows
  // that an empty list of special lines is refused, not read as a catalogue without any.
  for (const Case& c : std::vector<Case>{
           {R"("amount": [1, 0, 0, 0])", R"("amount": [1, -1, 0, 0])",
            "playerLines[0].amount[1]: expected a whole number from 0 to 1000, found -1"},
           {R"("power": [10, 25, 60, 150])", R"("power": [10, 25, 60])", "playerLines[0].power: expected a list of 4 entries"},
           {R"("power": [40, 90, 200, 400])", R"("power": [40, 90, 200, 4294967297])",
            "specialLines[0].power[3]: expected a whole number from 0 to 1000000, found 4294967297"},
           {R"("name": "Aria")", R"("name": 12)", "playerLines[0].name: expected a text of 1 to 32 characters, found 12"},
           {R"("motif": "bubbles")", R"("motif": "plaid")", "playerLines[0].look.motif: expected one of"},
           {R"("hue": 205)", R"("hue": "red")", "playerLines[0].look.hue: expected a number from 0 to 360"},
           {R"([{"name": "Nova", "power": [40, 90, 200, 400], "amount": [0, 0, 0, 0]}])", "[]",
            "specialLines: expected a list of 1 to 64 entries, found []"},
       }) {
    Catalogue cat;
    error.clear();
    EXPECT_FALSE(Catalogue::Parse(Replace(kCatalogue, c.from, c.to), cat, error)) << c.to;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.to << "\n  gave: " << error;
  }
}

// Gives each test an empty folder. The process id in its name keeps test programs that run at the
// same time out of each other's files.
struct ContentFolderTest : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cr-content-test-" + std::to_string(::getpid()));
    // A run that was killed leaves its folder behind, and an old map0.json in it would break the
    // "no map files" check.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be loaded on the next line. An existing file is overwritten, which is how map1.json is broken
  // and then mended.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  fs::path dir;
};

TEST_F(ContentFolderTest, AMissingOrBrokenFileIsNamedWithItsPath) {
  std::vector<MapData> maps;
  std::string error;
  EXPECT_FALSE(MapData::LoadFolder(dir.string(), maps, error));
  EXPECT_NE(error.find("no map files"), std::string::npos) << error;

  // A gap used to end the list quietly: map2 and later were never played.
  Write("map0.json", kMap);
  Write("map2.json", kMap);
  EXPECT_FALSE(MapData::LoadFolder(dir.string(), maps, error));
  EXPECT_NE(error.find((dir / "map1.json").string() + ": missing (maps are played in order, and map2.json comes after it)"),
            std::string::npos)
      << error;

  Write("map1.json", Replace(kMap, R"("x": -9.5)", R"("x": "left")"));
  EXPECT_FALSE(MapData::LoadFolder(dir.string(), maps, error));
  EXPECT_NE(error.find((dir / "map1.json").string() + ": valueGates[0].x: expected a number"), std::string::npos)
      << error;
  // Loading stops at the broken map1 but leaves map0 in the list, so a caller has to go by the
  // return value and not by whether the list is empty.
  EXPECT_EQ(maps.size(), 1u);

  Write("map1.json", kMap);
  EXPECT_TRUE(MapData::LoadFolder(dir.string(), maps, error)) << error;
  // Three and not four: the map left over from the failed load is dropped when a new load begins.
  EXPECT_EQ(maps.size(), 3u);

  Catalogue cat;
  // An empty file exists but holds no JSON, and is reported differently from a file that is not
  // there.
  Write("catalogue.json", "");
  EXPECT_FALSE(Catalogue::Load((dir / "catalogue.json").string(), cat, error));
  EXPECT_NE(error.find((dir / "catalogue.json").string() + ": not valid JSON"), std::string::npos) << error;
  EXPECT_FALSE(Catalogue::Load((dir / "none.json").string(), cat, error));
  EXPECT_NE(error.find("none.json: is missing"), std::string::npos) << error;
}

// The settings file is checked before the start as the other data files are: one that is not a
// plain file (a FIFO used to hang the start) or holds a mistyped value stops it, named with its key.
TEST_F(ContentFolderTest, BrokenSettingsStopTheStartLikeAnyBrokenDataFile) {
  test::ScopedEnv dataDir("CR_DATA_DIR");
  ::setenv("CR_DATA_DIR", dir.c_str(), 1);
  const std::string settings = (dir / "settings.json").string();
  struct Case {
    std::function<void()> make;
    std::string said;
  };
  // Opening a FIFO for reading blocks until something opens it for writing, so the kind of file
  // has to be found out before it is opened.
  const Case cases[] = {
      {[&] { ::mkfifo(settings.c_str(), 0644); }, settings + ": is not a file"},
      {[&] { Write("settings.json", R"({"storeUrl": ["https://store.example"]})"); },
       settings + ": settings.storeUrl: expected a text, found [\"https://store.example\"]"},
  };
  for (const Case& c : cases) {
    // The FIFO has to go before the next case: writing settings.json through it would wait for a
    // reader that never comes.
    fs::remove(settings);
    c.make();
    // Stands between making the file and checking it, so that settings read for an earlier case do
    // not decide this one.
    Settings::Reset();
    std::string error;
    EXPECT_FALSE(CheckContent(error));
    // The whole message is compared here, not a part of it as in the tests above.
    EXPECT_EQ(error, c.said);
  }
  ::unsetenv("CR_DATA_DIR");
  // Done once the variable is gone, so that later tests in this process do not go on with this
  // folder's settings.
  Settings::Reset();
}

// A mistake in a shipped file shows up here with the loader's own message, since a failed
// comparison prints it.
TEST(ContentFilesTest, TheShippedFilesAreValid) {
  EXPECT_EQ(Catalogue::LoadError(), "");
  EXPECT_EQ(MapData::LoadError(), "");
  EXPECT_GE(MapData::All().size(), 5u);
}

}  // namespace
}  // namespace cr::test
