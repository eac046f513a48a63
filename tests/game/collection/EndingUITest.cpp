/*
 * Checks what the result screens "EndingUITwo" and "EngindUI" give the player and what their
 * actions save. A test writes the save, starts the scene, sets the level reached on the carried
 * line and activates a screen, which adds copies to the live records only. It then calls one of
 * the screen's actions inside a frame, and that action saves and loads the next scene. The order
 * matters: the save must exist before Start, and the level must be set before the screen is shown.
 * The last tests cover the two-second hold on the buttons that decline.
 */
#include "game/collection/EndingUI.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/collection/Nothanks.h"
#include "game/collection/ResultScreenFixture.h"

namespace cr::test {
namespace {

// Matches the whole text of an entry, so a longer line that merely contains the words does not
// count.
bool Logged(const std::string& line) {
  for (const LogEntry& e : Debug::Since()) {
    if (e.text == line) return true;
  }
  return false;
}
bool AnyError() {
  for (const LogEntry& e : Debug::Since()) {
    if (e.level == LogLevel::Error) return true;
  }
  return false;
}

struct EndingUITest : ResultScreenFixture {
  // A saved game at `stage` (and a pending replay `tmp`), with the catalogue's records.
  void SavedAt(int stage, int tmp = 0) {
    Save(store(), kStageNum, stage);
    CardRecords::SaveCardDBs(store(), catalogue);
    CardRecords::SaveOpponentCardDBs(store(), specialCatalogue);
    // A tmp of 0 means no replay, and the key is then not written at all.
    if (tmp != 0) Save(store(), kTmpStageNum, tmp);
  }
  // Amount reads the live records and SavedCards the store; comparing the two shows whether
  // something was saved or only earned.
  std::vector<int> Amount(int line) { return cards().cardDBs.at(static_cast<std::size_t>(line)).currentCardAmount; }
  std::vector<CardDB> SavedCards() { return CardRecords::LoadCardDBs(store(), catalogue); }
  // Copies are earned on activation, so the screen has to go off before it can earn again.
  void Reactivate(const std::string& name) {
    Show(name, false);
    Show(name, true);
  }
};

struct CopiesCase {
  int level;
  const char* screen;
  std::vector<int> added;  // per level, on one activation
};
// GoogleTest finds PrintTo by the type's namespace and uses it to name the parameter in failure
// messages; without it the struct would print as raw bytes.
void PrintTo(const CopiesCase& c, std::ostream* os) { *os << "level " << c.level << " on " << c.screen; }

struct EndingUICopiesTest : EndingUITest, ::testing::WithParamInterface<CopiesCase> {};

// Reaching level L adds one copy at each level from 0 to L: level 2 adds {1, 1, 1, 0}. A second
// activation adds the same again, so these amounts are not guarded against a repeated show.
TEST_P(EndingUICopiesTest, EachActivationAddsOneCopyPerLevelReached) {
  const CopiesCase& c = GetParam();
  Start();
  cards().cardDBs[0].currentCardLevel = c.level;
  const std::vector<int> before = Amount(0);
  const std::vector<CardDB> savedBefore = SavedCards();

  Show(c.screen);
  std::vector<int> once = before;
  for (std::size_t k = 0; k < once.size(); ++k) once[k] += c.added[k];
  EXPECT_EQ(Amount(0), once);
  EXPECT_EQ(Amount(1), catalogue[1].currentCardAmount) << "only the carried line earns";
  EXPECT_EQ(SavedCards(), savedBefore) << "activation does not save; the actions do";

  Reactivate(c.screen);
  std::vector<int> twice = once;
  for (std::size_t k = 0; k < twice.size(); ++k) twice[k] += c.added[k];
  EXPECT_EQ(Amount(0), twice);
}

// Levels 0 and 1 are shown on "EndingUITwo", levels 2 and 3 on "EngindUI".
INSTANTIATE_TEST_SUITE_P(
    Levels, EndingUICopiesTest,
    ::testing::Values(CopiesCase{0, "EndingUITwo", {1, 0, 0, 0}}, CopiesCase{1, "EndingUITwo", {1, 1, 0, 0}},
                      CopiesCase{2, "EngindUI", {1, 1, 1, 0}}, CopiesCase{3, "EngindUI", {1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<CopiesCase>& p) { return "Level" + std::to_string(p.param.level); });

// Stages past the last line wrap around to line stage % lines; a replayed stage must too, or a
// replay of stage 4 with three lines would index outside the records.
struct WrapCase {
  // A tmp other than 0 is the stage being replayed, and line is the index the run must carry.
  int stage, tmp, line;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << "stage " << c.stage << " replay " << c.tmp; }

class EndingUIWrapTest : public EndingUITest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(EndingUIWrapTest, PastTheLastLineStagesEarnOnTheWrappedLine) {
  const WrapCase& c = GetParam();
  SavedAt(c.stage, c.tmp);
  Start();
  ASSERT_EQ(gm().imageNum, c.line);
  cards().cardDBs[static_cast<std::size_t>(c.line)].currentCardLevel = 1;
  Show("EndingUITwo");
  // The line starts with one level-0 copy; level 1 adds one at level 0 and one at level 1, giving
  // {2, 1, 0, 0}.
  EXPECT_EQ(Amount(c.line), (std::vector<int>{2, 1, 0, 0}));
  EXPECT_EQ(Screen("EndingUITwo").img->texture, LineTex(c.line, 1)) << "the card the run reached";
  EXPECT_FALSE(AnyError());
}
// With three lines, stage 4 gives 4 % 3 = 1 and a replay of stage 5 gives 5 % 3 = 2.
INSTANTIATE_TEST_SUITE_P(StagesAndReplays, EndingUIWrapTest,
                         ::testing::Values(WrapCase{4, 0, 1}, WrapCase{7, 4, 1}, WrapCase{2, 5, 2}),
                         [](const ::testing::TestParamInfo<WrapCase>& p) {
                           const WrapCase& c = p.param;
                           return "Stage" + std::to_string(c.stage) +
                                  (c.tmp ? "ReplayingStage" + std::to_string(c.tmp) : std::string());
                         });

struct ContinueCase {
  int stage;
  const char* scene;
  const char* log;
  // The state of "canvas" right after Continue, before the next scene takes over.
  bool canvasShown;
};
void PrintTo(const ContinueCase& c, std::ostream* os) { *os << "stage " << c.stage; }

class EndingUIContinueTest : public EndingUITest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(EndingUIContinueTest, ContinueAdvancesTheStageSavesAndLoadsTheNextScene) {
  const ContinueCase& c = GetParam();
  SavedAt(c.stage);
  // Set to true beforehand so that the later check shows Continue clears it.
  Save(store(), kIsCardPackOpened, true);
  Start();
  const int line = gm().imageNum;
  Show("EndingUITwo");
  const std::vector<int> earned = Amount(line);
  // Starts as the opposite of what is expected, so the check fails if the action never ran.
  bool canvasAfter = !c.canvasShown;
  InFrame([&] {
    Screen("EndingUITwo").Continue();
    // Read inside the same callback, because the scene change replaces this object by the time the
    // frame is over.
    canvasAfter = Obj("canvas").activeSelf();
  });
  EXPECT_EQ(Load(store(), kStageNum), c.stage + 1);
  EXPECT_FALSE(Load(store(), kIsCardPackOpened));
  EXPECT_EQ(SavedCards()[static_cast<std::size_t>(line)].currentCardAmount, earned);
  EXPECT_EQ(SceneName(), c.scene);
  EXPECT_TRUE(Logged(c.log));
  EXPECT_EQ(canvasAfter, c.canvasShown);
}
// Only stage 0 goes on to "TradeScene"; the two later stages tried here reload "GameScene".
INSTANTIATE_TEST_SUITE_P(Stages, EndingUIContinueTest,
                         ::testing::Values(ContinueCase{0, "TradeScene", "trade", false},
                                           ContinueCase{1, "GameScene", "again", true},
                                           ContinueCase{4, "GameScene", "again", true}),
                         [](const ::testing::TestParamInfo<ContinueCase>& p) {
                           return "Stage" + std::to_string(p.param.stage);
                         });

TEST_F(EndingUITest, ContinueAfterAReplayReturnsToTheSavedStage) {
  SavedAt(5, 2);
  Start();
  ASSERT_EQ(gm().StageNum, 2);
  Show("EngindUI");
  InFrame([&] { Screen("EngindUI").Continue(); });
  EXPECT_EQ(Load(store(), kStageNum), 5);
  // The end of a replay writes 0 and leaves the key in place, so 0 must be read as no replay.
  EXPECT_TRUE(Has(store(), kTmpStageNum));
  EXPECT_EQ(Load(store(), kTmpStageNum), 0);
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_EQ(gm().StageNum, 5) << "the reloaded stage is the saved one";
}

TEST_F(EndingUITest, EpicCardAfterAReplayKeepsTheSavedStageAndEndsTheReplay) {
  SavedAt(5, 2);
  Start();
  ASSERT_EQ(gm().StageNum, 2);
  Show("EndingUITwo");
  InFrame([&] { Screen("EndingUITwo").RequestEpicCardAction(); });
  EXPECT_EQ(Load(store(), kStageNum), 5) << "the replay does not overwrite the player's progress";
  EXPECT_EQ(Load(store(), kTmpStageNum), 0);
  EXPECT_EQ(SavedCards()[2].currentCardAmount[2], catalogue[2].currentCardAmount[2] + 1);
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_EQ(gm().StageNum, 5);
}

struct EpicCase {
  int stage, level;
  // For level 0 the activation gives {1, 0, 0, 0} and the action {0, 1, 1, 0}, together {1, 1, 1,
  // 0}. For level 3 the activation already gives all four and the action adds none.
  std::vector<int> total;  // activation + completion
  // The first line is the level plus one, then comes one "////" line for each level the action
  // adds: level 1 logs "2" and then "////2".
  std::vector<std::string> logs;
  const char* scene;
};
void PrintTo(const EpicCase& c, std::ostream* os) { *os << "stage " << c.stage << " level " << c.level; }

class EndingUIEpicTest : public EndingUITest, public ::testing::WithParamInterface<EpicCase> {};

TEST_P(EndingUIEpicTest, EpicCardCompletesTheLineAboveTheLevelReachedAndGoesOn) {
  const EpicCase& c = GetParam();
  SavedAt(c.stage);
  Start();
  const int line = gm().imageNum;
  cards().cardDBs[static_cast<std::size_t>(line)].currentCardLevel = c.level;
  // Taken before the screen is shown, so the expected total covers both the activation and the
  // action.
  const std::vector<int> before = Amount(line);
  Show(c.level >= 2 ? "EngindUI" : "EndingUITwo");
  // Cleared after the activation, so the log starts with the action's own lines.
  Debug::Clear();
  InFrame([&] { Screen(c.level >= 2 ? "EngindUI" : "EndingUITwo").RequestEpicCardAction(); });
  const CardDB saved = SavedCards()[static_cast<std::size_t>(line)];
  std::vector<int> expected = before;
  for (std::size_t k = 0; k < expected.size(); ++k) expected[k] += c.total[k];
  EXPECT_EQ(saved.currentCardAmount, expected);
  EXPECT_EQ(saved.currentCardLevel, 0);
  EXPECT_EQ(Load(store(), kStageNum), c.stage + 1);
  EXPECT_EQ(SceneName(), c.scene);
  std::vector<std::string> lines;
  for (const LogEntry& e : Debug::Since()) lines.push_back(e.text);
  // Guards the range below, which would run past the end if fewer lines were logged. Only the
  // beginning is compared, so later entries from the scene change do no harm.
  ASSERT_GE(lines.size(), c.logs.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.logs.size())), c.logs);
}
INSTANTIATE_TEST_SUITE_P(StagesAndLevels, EndingUIEpicTest,
                         ::testing::Values(EpicCase{0, 0, {1, 1, 1, 0}, {"1", "////1", "////2"}, "TradeScene"},
                                           EpicCase{4, 1, {1, 1, 1, 0}, {"2", "////2"}, "GameScene"},
                                           EpicCase{2, 2, {1, 1, 1, 0}, {"3"}, "GameScene"},
                                           EpicCase{2, 3, {1, 1, 1, 1}, {"4"}, "GameScene"}),
                         [](const ::testing::TestParamInfo<EpicCase>& p) {
                           return "Stage" + std::to_string(p.param.stage) + "Level" + std::to_string(p.param.level);
                         });

// A crash between two saves of one action would keep half of it (the next stage without this
// stage's copies): every action of the screen commits its saves as one transaction.
struct ActionCase {
  const char* name;
  int tmp;
  // A pointer to the member function lets one test body run both actions.
  void (EndingUI::*action)();
};
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class EndingUIActionTest : public EndingUITest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(EndingUIActionTest, EachActionCommitsItsSavesAsOneTransaction) {
  const ActionCase& c = GetParam();
  SavedAt(5, c.tmp);
  Start();
  Show("EndingUITwo");
  // Counted after the activation, so the difference belongs to the action alone.
  const auto before = store().Transactions();
  InFrame([&] { (Screen("EndingUITwo").*c.action)(); });
  EXPECT_EQ(store().Transactions(), before + 1);
  // A batch left open would hold back whatever is saved next.
  EXPECT_FALSE(store().InBatch());
  EXPECT_EQ(Load(store(), kTmpStageNum), 0);
}
// Each action runs once on a normal stage and once on a replay of stage 2, where the replay key is
// among the values saved.
INSTANTIATE_TEST_SUITE_P(ContinueAndEpicCard, EndingUIActionTest,
                         ::testing::Values(ActionCase{"Continue", 0, &EndingUI::Continue},
                                           ActionCase{"ReplayedContinue", 2, &EndingUI::Continue},
                                           ActionCase{"EpicCard", 0, &EndingUI::RequestEpicCardAction},
                                           ActionCase{"ReplayedEpicCard", 2, &EndingUI::RequestEpicCardAction}),
                         [](const ::testing::TestParamInfo<ActionCase>& p) { return p.param.name; });

TEST_F(EndingUITest, RestartReplaysTheStageAtLevelZeroKeepingTheCopies) {
  SavedAt(4);
  Start();
  cards().cardDBs[1].currentCardLevel = 2;
  Show("EngindUI");
  bool canvasAfter = false;
  InFrame([&] {
    Obj("canvas").SetActive(false);  // the button hid it before the ad
    Screen("EngindUI").restartAction();
    canvasAfter = Obj("canvas").activeSelf();
  });
  EXPECT_TRUE(canvasAfter);
  EXPECT_EQ(Load(store(), kStageNum), 4);
  const CardDB saved = SavedCards()[1];
  EXPECT_EQ(saved.currentCardLevel, 0);
  EXPECT_EQ(saved.currentCardAmount, (std::vector<int>{2, 1, 1, 0}));
  EXPECT_EQ(SceneName(), "GameScene");
  EXPECT_EQ(gm().StageNum, 4);
  // The reloaded scene reads the saved level, so the new run starts from 0.
  EXPECT_EQ(cards().cardDBs[1].currentCardLevel, 0);
}

TEST_F(EndingUITest, NoThanksIsHeldBackTwoRealSecondsUnlessTheScreenIsComplete) {
  Start();
  Show("EndingUITwo");
  EXPECT_FALSE(Active("EndingUITwo/NoThanks"));
  // 1.9 and then 0.2 seconds bracket the two-second hold.
  RunFor(1.9);
  EXPECT_FALSE(Active("EndingUITwo/NoThanks"));
  RunFor(0.2);
  EXPECT_TRUE(Active("EndingUITwo/NoThanks"));
}

// The parameter: the scene shows "NoThanks" itself.
class EndingUICompleteScreenTest : public EndingUITest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndingUICompleteScreenTest, OnACompleteScreenNoThanksStaysAsTheSceneLeftIt) {
  const bool shown = GetParam();
  // Set before Start, like the save, so the screens are complete when they are first shown.
  screensComplete = true;
  Start();
  // Both starting states are needed: shown proves that activation does not hide the button, hidden
  // proves that no timer brings it up.
  Obj("EngindUI/NoThanks").SetActive(shown);
  Show("EngindUI");
  EXPECT_EQ(Active("EngindUI/NoThanks"), shown);
  RunFor(2.5);
  EXPECT_EQ(Active("EngindUI/NoThanks"), shown);
}
INSTANTIATE_TEST_SUITE_P(NoThanks, EndingUICompleteScreenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "ShownByTheScene" : "HiddenByTheScene";
                         });

TEST_F(EndingUITest, NothanksHoldsItsButtonBackOnEveryActivation) {
  Start();
  GameObject& panel = GameObject::Create("RewardPanelTest");
  // Kept inactive until the button is assigned, so the first activation is the one in the loop.
  panel.SetActive(false);
  GameObject& button = GameObject::Create("Claim", panel);
  panel.AddComponent<Nothanks>().NothanksBtn = &button;
  // The second round shows that the hold begins again on each activation and is not used up by the
  // first.
  for (int round = 0; round < 2; ++round) {
    panel.SetActive(true);
    EXPECT_FALSE(button.activeSelf());
    RunFor(1.98);
    EXPECT_FALSE(button.activeSelf());
    // 1.98 plus 0.04 makes 2.02 seconds, a tight bracket around the two-second hold.
    RunFor(0.04);
    EXPECT_TRUE(button.activeSelf());
    panel.SetActive(false);
  }
}

}  // namespace
}  // namespace cr::test
