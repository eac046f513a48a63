/*
 * Checks which buttons and panels a launch leaves showing for a saved stage and trade flag, when
 * the review panel may come up, and how a second manager gives way. A stage test fills the save
 * store, loads the scene and runs one frame so that every Start has run, then reads the objects'
 * active state by name. The store outlives a reload, so a mark saved by one launch decides what
 * the next one shows.
 */
#include "game/flow/UIManager.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "StageFixture.h"

namespace cr::test {
namespace {

struct UIManagerTest : StageFixture {
  // Must run before the scene is loaded. It leaves kIsReview and kIsReviewed unset, so a test that
  // needs either one saves it itself.
  void SavedStage(int stage, int isTradeUI) {
    Save(store(), kStageNum, stage);
    Save(store(), kCardDB, ToJson(catalogue));
    Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
    Save(store(), kIsTradeUI, isTradeUI);
  }
};

const std::vector<std::string> kSwitched{
    "CollectionButton", "EpicCollectionButton", "CardPackButton", "TradeButton", "TutoOneUI",
    "tutoTwoUI",        "ReviewPanel"};

struct StageCase {
  int stage;
  int isTradeUI;
  // A name missing here makes at() throw and fails the case, so a name added to kSwitched needs an
  // entry in every row.
  std::map<std::string, bool> shown;  // every object of kSwitched
};

// Scene defaults: buttons shown, overlays and panel hidden.
const std::vector<StageCase> kStageCases{
    {0,
     0,
     {{"CollectionButton", false},
      {"EpicCollectionButton", false},
      {"CardPackButton", false},
      {"TradeButton", false},
      {"TutoOneUI", false},
      {"tutoTwoUI", false},
      {"ReviewPanel", false}}},
    {1,
     0,
     {{"CollectionButton", true},
      {"EpicCollectionButton", true},
      {"CardPackButton", false},
      {"TradeButton", true},
      {"TutoOneUI", true},
      {"tutoTwoUI", false},
      {"ReviewPanel", false}}},
    {1,
     1,
     {{"CollectionButton", true},
      {"EpicCollectionButton", true},
      {"CardPackButton", false},
      {"TradeButton", false},
      {"TutoOneUI", false},
      {"tutoTwoUI", true},
      {"ReviewPanel", false}}},
    {2,
     1,
     {{"CollectionButton", true},
      {"EpicCollectionButton", true},
      {"CardPackButton", false},
      {"TradeButton", true},
      {"TutoOneUI", false},
      {"tutoTwoUI", false},
      {"ReviewPanel", true}}},
    {3,
     1,
     {{"CollectionButton", true},
      {"EpicCollectionButton", true},
      {"CardPackButton", true},
      {"TradeButton", true},
      {"TutoOneUI", false},
      {"tutoTwoUI", false},
      {"ReviewPanel", false}}},
    {6,
     1,
     {{"CollectionButton", true},
      {"EpicCollectionButton", true},
      {"CardPackButton", true},
      {"TradeButton", true},
      {"TutoOneUI", false},
      {"tutoTwoUI", false},
      {"ReviewPanel", true}}},
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << "stage " << c.stage << " isTradeUI " << c.isTradeUI; }

class UIManagerStageTest : public UIManagerTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(UIManagerStageTest, EachStageShowsItsButtonsAndPanels) {
  const StageCase& c = GetParam();
  SavedStage(c.stage, c.isTradeUI);
  LaunchAndStart();
  for (const std::string& name : kSwitched) EXPECT_EQ(Active(name), c.shown.at(name)) << name;
}
INSTANTIATE_TEST_SUITE_P(StagesAndTradeTutorial, UIManagerStageTest, ::testing::ValuesIn(kStageCases),
                         [](const ::testing::TestParamInfo<StageCase>& p) {
                           // Test names must be unique within the suite: stage 1 is listed twice,
                           // and the suffix keeps Stage1 and Stage1PastTradeTutorial apart.
                           return "Stage" + std::to_string(p.param.stage) +
                                  (p.param.isTradeUI ? "PastTradeTutorial" : "");
                         });

// Nothing is saved here, so this also covers the default stage: the number counts from 0 and the
// label from 1.
TEST_F(UIManagerTest, StageZeroLabelReadsStageOne) {
  LaunchAndStart();
  EXPECT_EQ(Obj("StageText").GetComponent<Text>()->text, "Stage 1");
}

TEST_F(UIManagerTest, ReviewPanelShowsOnceAtStageTwoAcrossARelaunch) {
  SavedStage(2, 1);
  LaunchAndStart();
  EXPECT_TRUE(Active("ReviewPanel"));
  EXPECT_TRUE(Load(store(), kIsReviewed));
  Launch();  // relaunch on the same store
  // Without this frame the new scene's Start methods would not have run, and the hidden panel
  // would only show the scene's default.
  Frame();
  EXPECT_FALSE(Active("ReviewPanel"));
  // Stage 3 clears the mark, so stage 6 may show the panel again.
  Save(store(), kStageNum, 3);
  LaunchAndStart();
  EXPECT_FALSE(Load(store(), kIsReviewed));
  Save(store(), kStageNum, 6);
  LaunchAndStart();
  EXPECT_TRUE(Active("ReviewPanel"));
}

TEST_F(UIManagerTest, NoReviewPanelOnceThePlayerWentToReview) {
  SavedStage(2, 1);
  Save(store(), kIsReview, true);
  LaunchAndStart();
  EXPECT_FALSE(Active("ReviewPanel"));
  // HasKey tells a mark that was never written from one saved as false, which Load would report
  // alike.
  EXPECT_FALSE(store().HasKey(kIsReviewed.name));
}

TEST_F(UIManagerTest, OutsideTheGameSceneTheStageRuleDoesNothing) {
  // Both names build the same objects, so only the active scene's name differs. In the GameScene,
  // stage 2 would hide CardPackButton and show ReviewPanel; here both must keep their scene
  // defaults.
  SceneManager::SetBuildList({{"GameScene", [this] { Build(); }}, {"TradeScene", [this] { Build(); }}});
  SavedStage(2, 1);
  SceneManager::LoadScene("TradeScene");
  Frame();
  EXPECT_TRUE(Active("CollectionButton"));
  EXPECT_TRUE(Active("CardPackButton"));
  EXPECT_FALSE(Active("ReviewPanel"));
  EXPECT_FALSE(store().HasKey(kIsReviewed.name));
}

TEST_F(UIManagerTest, TradeButtonOpensTheTradeScene) {
  LaunchAndStart();
  ui().StartTrade();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "TradeScene");
}

TEST_F(UIManagerTest, SecondCopyDestroysItsOwnObject) {
  LaunchAndStart();
  UIManager* first = UIManager::Instance();
  GameObject::Create("Extra").AddComponent<UIManager>();
  Frame();
  EXPECT_EQ(UIManager::Instance(), first);
  // The lookup covers inactive objects as well, so null means that the object is gone and not
  // merely switched off.
  EXPECT_EQ(Engine::Get().FindIncludingInactive("Extra"), nullptr);
}

}  // namespace
}  // namespace cr::test
