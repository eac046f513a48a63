#include "game/collection/EndingUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "game/cards/CardRecords.h"
#include "game/collection/Nothanks.h"
#include "game/collection/ResultScreenFixture.h"
#include "game/SaveKeys.h"

namespace cr::test {
namespace {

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
    if (tmp != 0) Save(store(), kTmpStageNum, tmp);
  }
  std::vector<int> Amount(int line) { return cards().cardDBs.at(static_cast<std::size_t>(line)).currentCardAmount; }
  std::vector<CardDB> SavedCards() { return CardRecords::LoadCardDBs(store(), catalogue); }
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

struct EndingUICopiesTest : EndingUITest, ::testing::WithParamInterface<CopiesCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Levels, EndingUICopiesTest,
    ::testing::Values(CopiesCase{0, "EndingUITwo", {1, 0, 0, 0}}, CopiesCase{1, "EndingUITwo", {1, 1, 0, 0}},
                      CopiesCase{2, "EngindUI", {1, 1, 1, 0}}, CopiesCase{3, "EngindUI", {1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<CopiesCase>& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(EndingUITest, ShowsTheLinesTopPictureAndFrameWhateverTheLevel) {
  Start();
  cards().cardDBs[0].currentCardLevel = 1;
  Show("EndingUITwo");
  EndingUI& two = Screen("EndingUITwo");
  ASSERT_TRUE(two.img);
  EXPECT_EQ(two.img.get(), Obj("EndingUITwo/rewardImg").GetComponent<RawImage>());
  EXPECT_EQ(two.img->texture, LineTex(0, 2));
  RawImage& frame = *Obj("EndingUITwo/frameImg").GetComponent<RawImage>();
  EXPECT_TRUE(frame.enabled());
  EXPECT_EQ(frame.texture, cards().frameTexture[2]);

  cards().cardDBs[0].currentCardLevel = 3;
  Show("EngindUI");
  EXPECT_EQ(Screen("EngindUI").img->texture, LineTex(0, 3));
  EXPECT_EQ(Obj("EngindUI/frameImg").GetComponent<RawImage>()->texture, cards().frameTexture[3]);
}

// Stages past the last line wrap around to line stage % lines; a replayed stage must too, or a
// replay of stage 4 with three lines would index outside the records.
TEST_F(EndingUITest, StagesPastTheLastLineAndReplaysEarnOnTheWrappedLine) {
  struct Case {
    int stage, tmp, line;
  };
  for (const Case c : {Case{4, 0, 1}, Case{7, 4, 1}, Case{2, 5, 2}}) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " replay " << c.tmp);
    SetUp();
    SavedAt(c.stage, c.tmp);
    Start();
    ASSERT_EQ(gm().imageNum, c.line);
    cards().cardDBs[static_cast<std::size_t>(c.line)].currentCardLevel = 1;
    Show("EndingUITwo");
    EXPECT_EQ(Amount(c.line), (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(Screen("EndingUITwo").img->texture, LineTex(c.line, 2));
    EXPECT_FALSE(AnyError());
  }
}

TEST_F(EndingUITest, ContinueAdvancesTheStageSavesAndLoadsTheNextScene) {
  struct Case {
    int stage;
    const char* scene;
    const char* log;
    bool canvasShown;
  };
  for (const Case c : {Case{0, "TradeScene", "trade", false}, Case{1, "GameScene", "again", true},
                       Case{4, "GameScene", "again", true}}) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage);
    SetUp();
    SavedAt(c.stage);
    Save(store(), kIsCardPackOpened, true);
    Start();
    const int line = gm().imageNum;
    Show("EndingUITwo");
    const std::vector<int> earned = Amount(line);
    bool canvasAfter = !c.canvasShown;
    InFrame([&] {
      Screen("EndingUITwo").Continue();
      canvasAfter = Obj("canvas").activeSelf();
    });
    EXPECT_EQ(Load(store(), kStageNum), c.stage + 1);
    EXPECT_FALSE(Load(store(), kIsCardPackOpened));
    EXPECT_EQ(SavedCards()[static_cast<std::size_t>(line)].currentCardAmount, earned);
    EXPECT_EQ(SceneName(), c.scene);
    EXPECT_TRUE(Logged(c.log));
    EXPECT_EQ(canvasAfter, c.canvasShown);
  }
}

TEST_F(EndingUITest, ContinueAfterAReplayReturnsToTheSavedStage) {
  SavedAt(5, 2);
  Start();
  ASSERT_EQ(gm().StageNum, 2);
  Show("EngindUI");
  InFrame([&] { Screen("EngindUI").Continue(); });
  EXPECT_EQ(Load(store(), kStageNum), 5);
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

TEST_F(EndingUITest, EpicCardCompletesTheLineAboveTheLevelReachedAndGoesOn) {
  struct Case {
    int stage, level;
    std::vector<int> total;  // activation + completion
    std::vector<std::string> logs;
    const char* scene;
  };
  for (const Case& c : {Case{0, 0, {1, 1, 1, 0}, {"1", "////1", "////2"}, "TradeScene"},
                        Case{4, 1, {1, 1, 1, 0}, {"2", "////2"}, "GameScene"},
                        Case{2, 2, {1, 1, 1, 0}, {"3"}, "GameScene"}, Case{2, 3, {1, 1, 1, 1}, {"4"}, "GameScene"}}) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " level " << c.level);
    SetUp();
    SavedAt(c.stage);
    Start();
    const int line = gm().imageNum;
    cards().cardDBs[static_cast<std::size_t>(line)].currentCardLevel = c.level;
    const std::vector<int> before = Amount(line);
    Show(c.level >= 2 ? "EngindUI" : "EndingUITwo");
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
    ASSERT_GE(lines.size(), c.logs.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.logs.size())), c.logs);
  }
}

// A crash between two saves of one action would keep half of it (the next stage without this
// stage's copies): every action of the screen commits its saves as one transaction.
TEST_F(EndingUITest, EachActionCommitsItsSavesAsOneTransaction) {
  struct Case {
    const char* name;
    int tmp;
    void (EndingUI::*action)();
  };
  for (const Case c : {Case{"Continue", 0, &EndingUI::Continue}, Case{"replayed Continue", 2, &EndingUI::Continue},
                       Case{"epic card", 0, &EndingUI::RequestEpicCardAction},
                       Case{"replayed epic card", 2, &EndingUI::RequestEpicCardAction}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    SavedAt(5, c.tmp);
    Start();
    Show("EndingUITwo");
    const auto before = store().Transactions();
    InFrame([&] { (Screen("EndingUITwo").*c.action)(); });
    EXPECT_EQ(store().Transactions(), before + 1);
    EXPECT_FALSE(store().InBatch());
    EXPECT_EQ(Load(store(), kTmpStageNum), 0);
  }
}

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
  EXPECT_EQ(cards().cardDBs[1].currentCardLevel, 0);
}

TEST_F(EndingUITest, NoThanksIsHeldBackTwoRealSecondsUnlessTheScreenIsComplete) {
  Start();
  Show("EndingUITwo");
  EXPECT_FALSE(Active("EndingUITwo/NoThanks"));
  RunFor(1.9);
  EXPECT_FALSE(Active("EndingUITwo/NoThanks"));
  RunFor(0.2);
  EXPECT_TRUE(Active("EndingUITwo/NoThanks"));

  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown by the scene" : "hidden by the scene");
    SetUp();
    screensComplete = true;
    Start();
    Obj("EngindUI/NoThanks").SetActive(shown);
    Show("EngindUI");
    EXPECT_EQ(Active("EngindUI/NoThanks"), shown);
    RunFor(2.5);
    EXPECT_EQ(Active("EngindUI/NoThanks"), shown);
  }
}

TEST_F(EndingUITest, NothanksHoldsItsButtonBackOnEveryActivation) {
  Start();
  GameObject& panel = GameObject::Create("RewardPanelTest");
  panel.SetActive(false);
  GameObject& button = GameObject::Create("Claim", panel);
  panel.AddComponent<Nothanks>().NothanksBtn = &button;
  for (int round = 0; round < 2; ++round) {
    panel.SetActive(true);
    EXPECT_FALSE(button.activeSelf());
    RunFor(1.98);
    EXPECT_FALSE(button.activeSelf());
    RunFor(0.04);
    EXPECT_TRUE(button.activeSelf());
    panel.SetActive(false);
  }
}

}  // namespace
}  // namespace cr::test
