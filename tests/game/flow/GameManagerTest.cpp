/*
 * Runs the stage scene on a simulated store and checks how GameManager loads progress, turns the
 * gem balance into card levels, plays the level effects, offers the card pack and reloads the
 * stage. Progress is read at start, so tests save what they need before LaunchAndStart. After that
 * they set fields on the running manager and step frames, each frame being one fixed step. Results
 * are read from the manager, the scene's objects and the store, which must stay unchanged where a
 * test says so.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "StageFixture.h"
#include "game/cards/CardRecords.h"

namespace cr::test {
namespace {

using GameManagerTest = StageFixture;

// An empty store is seeded with four keys in a single transaction, so a start leaves either all of
// them or none. The temporary stage and the card pack flag are not among them. A card at level 0
// has no frame.
TEST_F(GameManagerTest, FirstStartOnAnEmptyStoreWritesTheStartingProgress) {
  const auto before = store().Transactions();
  LaunchAndStart();
  EXPECT_EQ(store().Transactions(), before + 1) << "the first start's seeds land as one transaction";
  EXPECT_EQ(store().Keys(), (std::vector<std::string>{"CardDB", "IsTradeUI", "OpponentCardDB", "StageNum"}));
  EXPECT_EQ(Load(store(), kStageNum), 0);
  EXPECT_EQ(Load(store(), kIsTradeUI), 0);
  EXPECT_EQ(Load(store(), kCardDB), ToJson(catalogue));
  EXPECT_EQ(Load(store(), kOpponentCardDB), ToJson(specialCatalogue));
  EXPECT_EQ(gm().imageNum, 0);
  EXPECT_EQ(CardPicture().texture, LineTex(0, 0));
  EXPECT_FALSE(FramePicture().enabled());
}

TEST_F(GameManagerTest, SavedProgressReplacesTheScenesRecords) {
  std::vector<CardDB> saved{Line({2, 1, 0, 0}, 1), Line({0, 0, 3, 0}, 2), Line({5, 0, 0, 1})};
  Save(store(), kStageNum, 1);
  Save(store(), kCardDB, ToJson(saved));
  Save(store(), kOpponentCardDB,
       ToJson(std::vector<OpponentCardDB>{{{1, 2, 3, 4}, {0, 1, 0, 0}}, {{5, 6, 7, 8}, {2, 0, 0, 0}}}));
  Save(store(), kIsTradeUI, 1);
  LaunchAndStart();
  EXPECT_EQ(cards().cardDBs, saved);
  EXPECT_EQ(cards().opponentCardDBs[1].currentCardAmount, (std::vector<int>{2, 0, 0, 0}));
  EXPECT_EQ(gm().isTradeUI, 1);
  EXPECT_EQ(gm().imageNum, 1);
  EXPECT_EQ(CardPicture().texture, LineTex(1, 2));
  EXPECT_TRUE(FramePicture().enabled());
  EXPECT_EQ(FramePicture().texture, cards().frameTexture[2]);
  EXPECT_FALSE(store().HasKey(kTmpStageNum.name));  // a load writes nothing back
}

// A stored temporary stage overrides the stage in memory only. The game plays 4 and labels it
// "Stage 5", counting from 1, while the store still holds 1 as the real progress.
TEST_F(GameManagerTest, StoredTmpStageNumIsPlayedAndStageNumIsLeftAlone) {
  Save(store(), kStageNum, 1);
  Save(store(), kCardDB, ToJson(catalogue));
  Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
  Save(store(), kTmpStageNum, 4);
  LaunchAndStart();
  EXPECT_EQ(gm().TmpStageNum, 4);
  EXPECT_EQ(gm().StageNum, 4);
  EXPECT_EQ(gm().imageNum, 4 % kLines);
  EXPECT_EQ(Obj("StageText").GetComponent<Text>()->text, "Stage 5");
  EXPECT_EQ(Load(store(), kStageNum), 1);
  EXPECT_EQ(Load(store(), kTmpStageNum), 4);
}

// Without a saved stage the start counts as a first one, and the temporary stage left in the store
// is ignored.
TEST_F(GameManagerTest, TmpStageNumIsNotReadOnAFirstStart) {
  Save(store(), kTmpStageNum, 4);
  LaunchAndStart();
  EXPECT_EQ(gm().TmpStageNum, 0);
  EXPECT_EQ(gm().StageNum, 0);
}

// A saved stage, with the fixture's catalogues saved beside it.
class GameManagerStageTest : public StageFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Must run before LaunchAndStart. Both record lists are saved with the stage so that the start
  // finds complete progress to load.
  void SaveStage(int stage) {
    Save(store(), kStageNum, stage);
    Save(store(), kCardDB, ToJson(catalogue));
    Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
  }
};
std::string StageName(const ::testing::TestParamInfo<int>& p) { return "Stage" + std::to_string(p.param); }

using GameManagerLinesTest = GameManagerStageTest;

TEST_P(GameManagerLinesTest, StagesCycleThroughThePlayerLines) {
  const int stage = GetParam();
  SaveStage(stage);
  LaunchAndStart();
  EXPECT_EQ(gm().imageNum, stage % kLines);
}
INSTANTIATE_TEST_SUITE_P(AroundTheLastLine, GameManagerLinesTest,
                         ::testing::Values(StageFixture::kLines - 1, StageFixture::kLines, StageFixture::kLines + 1),
                         StageName);

// One fixed step per frame: Frame(0.02).
struct EvolutionCase {
  // Level and gem balance as set before the first step.
  int level;
  int balance;
  std::vector<std::pair<int, int>> steps;  // (level, balance) after each fixed step
};
void PrintTo(const EvolutionCase& c, std::ostream* os) { *os << "level " << c.level << " balance " << c.balance; }

// A level costs 20 gems, and a negative balance takes a level away and gives 20 back. So 45 at
// level 0 becomes level 1 with 25, then level 2 with 5, and -30 at level 2 becomes -10, then 10.
// Exactly 20 is enough to rise and 0 is not a loss. At the ends nothing moves: level 2 keeps its
// 20 and level 0 keeps its -15.
const std::vector<EvolutionCase> kEvolutionCases{
    {0, 45, {{1, 25}, {2, 5}, {2, 5}}},
    {1, -15, {{0, 5}, {0, 5}}},
    {0, -15, {{0, -15}, {0, -15}}},
    {2, 20, {{2, 20}}},
    {2, -30, {{1, -10}, {0, 10}, {0, 10}}},
    {0, 20, {{1, 0}, {1, 0}}},
    {1, 0, {{1, 0}}},
};

class GameManagerEvolutionTest : public StageFixture, public ::testing::WithParamInterface<EvolutionCase> {};

TEST_P(GameManagerEvolutionTest, EvolutionStepMovesOneLevelPerFixedStep) {
  const EvolutionCase& c = GetParam();
  LaunchAndStart();
  // Set after the start, because loading would replace the record.
  gm().CarriedLine().currentCardLevel = c.level;
  gm().gemCount = c.balance;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    Frame();
    EXPECT_EQ(gm().CarriedLine().currentCardLevel, c.steps[i].first) << "step " << i;
    EXPECT_EQ(gm().gemCount, c.steps[i].second) << "step " << i;
  }
}
INSTANTIATE_TEST_SUITE_P(LevelAndBalance, GameManagerEvolutionTest, ::testing::ValuesIn(kEvolutionCases),
                         [](const ::testing::TestParamInfo<EvolutionCase>& p) {
                           // Test names cannot hold a minus sign, so level 1 with -15 is named
                           // "Level1Minus15".
                           const int b = p.param.balance;
                           return "Level" + std::to_string(p.param.level) + (b < 0 ? "Minus" : "Plus") +
                                  std::to_string(b < 0 ? -b : b);
                         });

// A debt at level 0 is kept, not reset, and has to be paid off first: -15 plus 15 gives 0 and no
// level, and only the next 20 buy one.
TEST_F(GameManagerTest, ThreeGemsFromMinusFifteenStillNeedTwentyMoreForALevel) {
  LaunchAndStart();
  gm().gemCount = -15;
  Frame();
  gm().gemCount += 15;
  Frames(3);
  EXPECT_EQ(gm().gemCount, 0);
  EXPECT_EQ(gm().CarriedLine().currentCardLevel, 0);
  gm().gemCount += 20;
  Frame();
  EXPECT_EQ(gm().CarriedLine().currentCardLevel, 1);
}

TEST_F(GameManagerTest, LevelChangesShowTheNewCardAndFrame) {
  LaunchAndStart();
  gm().gemCount = 20;
  Frame();
  EXPECT_EQ(CardPicture().texture, LineTex(0, 1));
  EXPECT_TRUE(FramePicture().enabled());
  EXPECT_EQ(FramePicture().texture, cards().frameTexture[1]);
  // One gem below zero is enough to lose the level, and with it the frame.
  gm().gemCount = -1;
  Frame();
  EXPECT_EQ(CardPicture().texture, LineTex(0, 0));
  EXPECT_FALSE(FramePicture().enabled());
  EXPECT_EQ(Load(store(), kCardDB), ToJson(catalogue)) << "level changes are not saved during a run";
}

// While isActualImage is set, the step neither spends nor refunds gems. Without the gate, -40
// would cost levels.
TEST_F(GameManagerTest, RewardGateFreezesTheLevelButNotTheBalance) {
  LaunchAndStart();
  gm().isActualImage = true;
  gm().CarriedLine().currentCardLevel = 3;
  gm().gemCount = 45;
  Frames(3);
  EXPECT_EQ(gm().CarriedLine().currentCardLevel, 3);
  EXPECT_EQ(gm().gemCount, 45);
  gm().gemCount = -40;
  Frames(3);
  EXPECT_EQ(gm().CarriedLine().currentCardLevel, 3);
}

TEST_F(GameManagerTest, EvoEffectRunsFlagSoundParticleAndHapticOnItsSchedule) {
  LaunchAndStart();
  gm().gemCount = 20;
  Frame();
  Player& p = player();
  EXPECT_TRUE(p.anim->GetBool("Evolution"));
  EXPECT_EQ(p.audio->clip, p.upSound);
  EXPECT_EQ(AudioSource::PlayCount("up"), 1);
  EXPECT_TRUE(Active("EvoParticle"));
  EXPECT_TRUE(p.evoParticle->isPlaying());
  EXPECT_EQ(Haptics::count(), 1u);
  // The animator flag is a short pulse that ends well before the particle does.
  Frames(5);  // 0.1 s of real time
  EXPECT_FALSE(p.anim->GetBool("Evolution"));
  EXPECT_TRUE(Active("EvoParticle"));
  // Together with the 5 frames above this makes 50 frames of 0.02 s, one second after the effect
  // began.
  Frames(45);
  EXPECT_FALSE(Active("EvoParticle"));
}

TEST_F(GameManagerTest, BadEffectUsesTheDownSoundAndThePenaltyParticle) {
  LaunchAndStart();
  // Starts at level 1 because level 0 has nothing to lose, and then no effect would be due.
  gm().CarriedLine().currentCardLevel = 1;
  gm().gemCount = -5;
  Frame();
  Player& p = player();
  EXPECT_TRUE(p.anim->GetBool("Evolution"));
  EXPECT_EQ(AudioSource::PlayCount("down"), 1);
  EXPECT_TRUE(Active("BadParticle"));
  EXPECT_EQ(Haptics::count(), 1u);
  Frames(55);
  EXPECT_FALSE(p.anim->GetBool("Evolution"));
  EXPECT_FALSE(Active("BadParticle"));
}

using GameManagerOpenedPackTest = GameManagerStageTest;

// The stages lie on both sides of the threshold of 3, so the opened flag has to win even where the
// button would be offered.
TEST_P(GameManagerOpenedPackTest, OpenedCardPackHidesItsButtonAtAnyStage) {
  SaveStage(GetParam());
  Save(store(), kIsCardPackOpened, true);
  LaunchAndStart();
  EXPECT_TRUE(gm().isCardPackOpened);
  EXPECT_FALSE(Active("CardPackButton"));
}
INSTANTIATE_TEST_SUITE_P(BeforeAndFromStageThree, GameManagerOpenedPackTest, ::testing::Values(0, 3, 7), StageName);

TEST_F(GameManagerTest, UnopenedCardPackOffersItsButtonFromStageThree) {
  Save(store(), kStageNum, 4);
  Save(store(), kCardDB, ToJson(catalogue));
  Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
  Save(store(), kIsCardPackOpened, false);
  Launch();
  // Launch and the first frame are split here so that the button can be hidden in between; only
  // the start itself can then bring it back.
  Obj("CardPackButton").SetActive(false);
  Frame();
  EXPECT_TRUE(Active("CardPackButton"));
}

// The opened flag reaches the store at once, so the next start already finds the pack opened.
TEST_F(GameManagerTest, CardPackOpensThePanelOnceAndSavesIt) {
  LaunchAndStart();
  gm().CardPack();
  EXPECT_TRUE(Active("CardPackButtonPannel"));
  EXPECT_FALSE(Active("CardPackButton"));
  EXPECT_TRUE(gm().isCardPackOpened);
  EXPECT_TRUE(Load(store(), kIsCardPackOpened));
}

TEST_F(GameManagerTest, StartAfterLoadShowsTheCanvasAtTheEndOfTheFrame) {
  Save(store(), kStageNum, 3);
  Save(store(), kCardDB, ToJson(catalogue));
  Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
  LaunchAndStart();
  // Both are hidden by hand so that their return can only come from StartAfterLoad. The canvas
  // must still be hidden right after the call and appear once the frame has run. Stage 3 is the
  // lowest that offers the pack, and a missing flag counts as unopened.
  Obj("canvas").SetActive(false);
  Obj("CardPackButton").SetActive(false);
  gm().StartAfterLoad();
  EXPECT_FALSE(Active("canvas"));
  Frame();
  EXPECT_TRUE(Active("canvas"));
  EXPECT_TRUE(Active("CardPackButton"));
}

TEST_F(GameManagerTest, SecondCopyDestroysItsOwnObject) {
  LaunchAndStart();
  GameManager* first = GameManager::Instance();
  GameObject& extra = GameObject::Create("Extra");
  extra.AddComponent<GameManager>();
  // The extra object is gone after this frame, so its reference must not be used again.
  Frame();
  EXPECT_EQ(GameManager::Instance(), first);
  EXPECT_EQ(Engine::Get().FindIncludingInactive("Extra"), nullptr);
  EXPECT_EQ(Application::targetFrameRate, 60);
}

TEST_F(GameManagerTest, StartNewStageReloadsTheGameScene) {
  LaunchAndStart();
  // The reference turns false once its object is destroyed, which shows that the old manager went
  // with its scene. No frame runs before the checks, so the reload is complete when StartNewStage
  // returns. gm() then finds the new manager, and the 17 gems are not carried over.
  Ref<GameManager> before(GameManager::Instance());
  gm().gemCount = 17;
  gm().StartNewStage();
  EXPECT_FALSE(before);
  EXPECT_EQ(gm().gemCount, 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GameScene");
}

}  // namespace
}  // namespace cr::test
