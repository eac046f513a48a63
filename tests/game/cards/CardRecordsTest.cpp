/*
 * Checks that stored card lists are fitted to the current catalogue when read, and that saving
 * them again loses nothing the game does not read. The reconciling step is tested alone first: it
 * takes JSON and a catalogue, returns one line for each catalogue line and reports what it mended
 * in a list of problems. Loading and saving are then run on an in-memory store and compared with
 * the stored JSON. The last tests start the game scene on a prepared save, which has to be written
 * before LaunchAndStart().
 */
#include "game/cards/CardRecords.h"

#include <gtest/gtest.h>

#include "game/flow/StageFixture.h"

namespace cr::test {
namespace {

// The counts differ from line to line, so a result taken from the catalogue also shows which line
// it came from.
const std::vector<CardDB> kCatalogue{Line({1, 0, 0, 0}), Line({2, 0, 0, 0}), Line({3, 0, 0, 1})};

// The tests only ask whether problems is empty, that is, whether something was mended; the wording
// of the entries is left free.
std::vector<CardDB> Reconcile(const Json& saved, std::vector<std::string>& problems) {
  return CardRecords::ReconcileCardDBs(saved, kCatalogue, problems);
}

TEST(CardRecordsTest, MatchingRecordsPassUnchanged) {
  // These values differ from the catalogue's, so equality proves that the saved ones were kept.
  // Level 3, the last of four, and a line without copies are both valid.
  std::vector<CardDB> saved{Line({0, 4, 1, 0}, 2), Line({7, 0, 0, 0}), Line({0, 0, 0, 0}, 3)};
  std::vector<std::string> problems;
  EXPECT_EQ(Reconcile(ToJson(saved), problems), saved);
  EXPECT_TRUE(problems.empty());
}

struct MendCase {
  const char* what;
  Json saved;
  std::vector<CardDB> expected;
};

// Lines are matched by position: a bad entry takes the catalogue line at its own index, and a good
// one after it stays where it was.
TEST(CardRecordsTest, MismatchedRecordsKeepWhatFitsAndTakeTheRestFromTheCatalogue) {
  const Json line0 = ToJson(Line({5, 1, 0, 0}, 1));
  // Powers {11, 12} are filled up from the catalogue to {11, 12, 60, 150}. A count of -3 becomes 0
  // and not the catalogue's 1. Level 9 is brought down to 3 and -2 up to 0, and of four saved
  // lines the first three remain.
  const std::vector<MendCase> cases{
      {"fewer lines (older save)", Json::array({line0}), {Line({5, 1, 0, 0}, 1), kCatalogue[1], kCatalogue[2]}},
      {"more lines than the catalogue",
       Json::array({line0, line0, line0, line0}),
       {Line({5, 1, 0, 0}, 1), Line({5, 1, 0, 0}, 1), Line({5, 1, 0, 0}, 1)}},
      {"short per-level lists",
       Json::array({{{"currentCardLevel", 0}, {"currentCardPower", {11, 12}}, {"currentCardAmount", {4, 2}}}}),
       {CardDB{0, {11, 12, 60, 150}, {4, 2, 0, 0}}, kCatalogue[1], kCatalogue[2]}},
      {"negative counts",
       Json::array({ToJson(Line({-3, 2, -1, 0})), ToJson(kCatalogue[1]), ToJson(kCatalogue[2])}),
       {Line({0, 2, 0, 0}), kCatalogue[1], kCatalogue[2]}},
      {"not a record list", Json{{"currentCardLevel", 1}}, kCatalogue},
      {"a number", Json(7), kCatalogue},
      {"entries that are not records",
       Json::array({"x", nullptr, line0}),
       {kCatalogue[0], kCatalogue[1], Line({5, 1, 0, 0}, 1)}},
      {"wrongly typed fields",
       Json::array(
           {{{"currentCardLevel", "two"}, {"currentCardPower", "many"}, {"currentCardAmount", {1, "a", 2.5, 3}}}}),
       {CardDB{0, {10, 25, 60, 150}, {1, 0, 0, 3}}, kCatalogue[1], kCatalogue[2]}},
      {"level outside the line",
       Json::array({ToJson(Line({1, 0, 0, 0}, 9)), ToJson(Line({1, 0, 0, 0}, -2))}),
       {Line({1, 0, 0, 0}, 3), Line({1, 0, 0, 0}, 0), kCatalogue[2]}},
  };
  for (const MendCase& c : cases) {
    std::vector<std::string> problems;
    EXPECT_EQ(Reconcile(c.saved, problems), c.expected) << c.what;
    // A mend must not pass silently, even when the result happens to look reasonable.
    EXPECT_FALSE(problems.empty()) << c.what;
  }
}

// These records have powers and counts but no level. Counts {2, -1} become {2, 0, 0, 0}, and the
// missing second line comes from the catalogue.
TEST(CardRecordsTest, SpecialLinesAreMendedTheSameWay) {
  const std::vector<OpponentCardDB> catalogue{{{30, 70, 140, 300}, {0, 0, 0, 0}}, {{35, 80, 160, 320}, {0, 0, 0, 0}}};
  std::vector<std::string> problems;
  const Json saved = Json::array({{{"currentCardPower", {1, 2, 3, 4}}, {"currentCardAmount", {2, -1}}}});
  const auto out = CardRecords::ReconcileOpponentCardDBs(saved, catalogue, problems);
  // Stops here when the size is wrong, since the checks below index both lines.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (OpponentCardDB{{1, 2, 3, 4}, {2, 0, 0, 0}}));
  EXPECT_EQ(out[1], catalogue[1]);
  EXPECT_FALSE(problems.empty());
}

// A save from a later version has more lines, more levels and fields this one does not know: the
// game mends and saves only what it reads, and the rest stays as it was saved.
TEST(CardRecordsTest, SavingKeepsWhatTheGameDoesNotReadAsItWasSaved) {
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store);
  Json later = ToJson(std::vector<CardDB>{Line({4, 1, 0, 0}, 1), Line({2, 0, 0, 0}), Line({3, 0, 0, 1})});
  later[0]["currentCardAmount"].push_back(9);  // a fifth level
  later[0]["shine"] = "gold";                  // a field of its own
  later[1]["currentCardAmount"][1] = -5;       // damaged: mended
  later.push_back({{"currentCardLevel", 2}, {"currentCardPower", {1, 2, 3, 4, 5}}, {"currentCardAmount", {7}}});
  Save(*store, kCardDB, later);

  // Only the three known lines with four levels each come back; the fifth level, the extra field
  // and the fourth line stay in the store.
  std::vector<CardDB> cards = CardRecords::LoadCardDBs(*store, kCatalogue);
  ASSERT_EQ(cards.size(), kCatalogue.size());
  EXPECT_EQ(cards[0], Line({4, 1, 0, 0}, 1));
  EXPECT_EQ(cards[1], Line({2, 0, 0, 0}));
  EXPECT_TRUE(Debug::Contains("the saved value is kept in the table \"rejected\""));
  cards[0].currentCardAmount[2] += 1;
  ASSERT_TRUE(CardRecords::SaveCardDBs(*store, cards));

  // The first four counts come from the game and the 9 from the stored list, giving {4, 1, 1, 0,
  // 9}. The damaged -5 is now 0, and everything else must equal what was stored.
  Json expected = later;
  expected[0]["currentCardAmount"] = {4, 1, 1, 0, 9};
  expected[1]["currentCardAmount"][1] = 0;
  EXPECT_EQ(Load(*store, kCardDB), expected);
}

struct StoredCase {
  const char* what;
  std::string stored;    // as an earlier build or another tool left it
  std::string expected;  // what saving `kSaving` over it must leave
  bool keptAside;
};

// Saving over a stored list keeps what the game does not read, whatever its form; only a list
// that holds nothing but the game's own fields and levels is simply replaced.
TEST(CardRecordsTest, SavingOverAStoredListKeepsWhatTheGameDoesNotRead) {
  const std::vector<CardDB> saving{Line({1, 2, 3, 4}, 1), Line({0, 0, 0, 0})};
  const Json ours = ToJson(saving);
  // Gives the text of the list being saved with one change made to it. Where a case uses the same
  // change for stored and expected, the addition has to survive the save.
  auto with = [&](auto change) {
    Json j = ours;
    change(j);
    return j.dump();
  };
  const std::vector<StoredCase> cases{
      {"its own form, other counts", ToJson(std::vector<CardDB>{Line({9, 9, 9, 9}, 2), Line({50, 0, 0, 0})}).dump(),
       ours.dump(), false},
      {"written with spaces", ToJson(std::vector<CardDB>{Line({9, 9, 9, 9}, 2), Line({5, 0, 0, 0})}).dump(1),
       ours.dump(), false},
      {"an older save with one line", ToJson(std::vector<CardDB>{Line({9, 9, 9, 9})}).dump(), ours.dump(), false},
      {"counts written as decimals", with([](Json& j) { j[1]["currentCardAmount"][0] = 1.0; }), ours.dump(), false},
      {"a fifth level", with([](Json& j) { j[0]["currentCardAmount"].push_back(7); }),
       with([](Json& j) { j[0]["currentCardAmount"].push_back(7); }), false},
      {"a field of a later build", with([](Json& j) { j[1]["shine"] = "gold"; }),
       with([](Json& j) { j[1]["shine"] = "gold"; }), false},
      {"a third line", with([](Json& j) { j.push_back(ToJson(Line({6, 0, 0, 0}, 3))); }),
       with([](Json& j) { j.push_back(ToJson(Line({6, 0, 0, 0}, 3))); }), false},
      {"a number with a leading zero (not JSON)", "[{\"currentCardAmount\":[01]}]", ours.dump(), true},
  };
  for (const StoredCase& c : cases) {
    // The log outlives each round, so without this a "rejected" line from one case would be found
    // by the next.
    Debug::Clear();
    auto store = SaveStore::Open(":memory:");
    ASSERT_TRUE(store);
    // Stores the text as it is, so a case can hold text that does not parse as JSON.
    ASSERT_TRUE(store->SaveJsonText(kCardDB.name, c.stored));
    ASSERT_TRUE(CardRecords::SaveCardDBs(*store, saving)) << c.what;
    // Compares text and not parsed values, so the spacing and number format of the old list must
    // be gone as well.
    EXPECT_EQ(*store->JsonText(kCardDB.name), c.expected) << c.what;
    EXPECT_EQ(Debug::Contains("table \"rejected\""), c.keptAside) << c.what;
  }

  // A value of another type is kept aside too before the list is written over it.
  Debug::Clear();
  auto store = SaveStore::Open(":memory:");
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SaveInt(kCardDB.name, 3));
  ASSERT_TRUE(CardRecords::SaveCardDBs(*store, saving));
  EXPECT_EQ(*store->JsonText(kCardDB.name), ours.dump());
  EXPECT_TRUE(Debug::Contains("is stored as int but was read as json"));
}

using CardRecordsSceneTest = StageFixture;

TEST_F(CardRecordsSceneTest, GameSceneOnAnOlderSaveKeepsItsCountsAndDoesNotIndexOutOfRange) {
  // An older build had one player line and no special lines; now stage 2 carries line 2.
  Save(store(), kStageNum, 2);
  Save(store(), kCardDB, Json::array({ToJson(Line({4, 2, 1, 0}, 2))}));
  Save(store(), kOpponentCardDB, Json::object());
  LaunchAndStart();
  ASSERT_EQ(cards().cardDBs.size(), catalogue.size());
  EXPECT_EQ(cards().cardDBs[0], Line({4, 2, 1, 0}, 2));
  EXPECT_EQ(cards().cardDBs[2], catalogue[2]);
  EXPECT_EQ(cards().opponentCardDBs, specialCatalogue);
  EXPECT_EQ(gm().imageNum, 2);
  EXPECT_EQ(CardPicture().texture, LineTex(2, 0));
  EXPECT_TRUE(Debug::Contains("Saved \"CardDB\" did not match the card catalogue"));
  EXPECT_TRUE(Debug::Contains("Saved \"OpponentCardDB\" did not match the card catalogue"));
  // Gates can raise the line's level as usual.
  gm().gemCount = 20;
  Frame();
  EXPECT_EQ(gm().CarriedLine().currentCardLevel, 1);
}

// The counterpart of the test above: lists equal to the catalogues must load without the warning.
TEST_F(CardRecordsSceneTest, MatchingSaveLogsNoWarning) {
  Save(store(), kStageNum, 1);
  Save(store(), kCardDB, ToJson(catalogue));
  Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
  LaunchAndStart();
  EXPECT_FALSE(Debug::Contains("did not match the card catalogue"));
}

}  // namespace
}  // namespace cr::test
