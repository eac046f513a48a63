#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/trade/CardCaption.h"
#include "game/trade/TradeTable.h"
#include "game/trade/TradeUIManager.h"
#include "game/trade/TradingEndingUI.h"
#include "tests/game/trade/TradeFixture.h"

namespace cr::test {
namespace {

using TradeManagerTest = TradeFixture;

std::string TextOf(const std::string& path) { return TradeFixture::Obj(path).GetComponent<Text>()->text; }

// The entries of a row of the result screen, each as "<value> <level>".
std::vector<std::string> Row(const std::string& path) {
  std::vector<std::string> out;
  for (Transform* t : TradeFixture::Obj(path).transform().children()) {
    const Transform& block = ChildAt(*t, TradingEndingUI::kCaptionChild);
    out.push_back(ChildAt(block, CardCaptionLayout::kValueChild).gameObject().GetComponent<Text>()->text + " " +
                  ChildAt(block, CardCaptionLayout::kStarsChild).gameObject().GetComponent<Text>()->text);
  }
  return out;
}

// Gives the texture on the card's picture child. The tests compare the pointer with the
// CardManager's own textures, so a card must share the catalogue's texture, not hold an equal
// copy.
std::shared_ptr<Texture2D> Picture(GameObject& card) {
  return ChildAt(card.transform(), TradeCardLayout::kPictureChild)
      .gameObject()
      .GetComponent<MeshRenderer>()
      ->material()
      .GetTexture("_MainTex");
}

TEST_F(TradeManagerTest, CreationLoadsOrWritesTheRecordsAndMarksTheTradeAsSeen) {
  struct Case {
    bool cardDB, opponentCardDB;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SetUp();
    lines[2].currentCardAmount = {4, 0, 0, 0};
    specials[1].currentCardAmount = {0, 3, 0, 0};
    // The stage and records are saved by hand here, because Open writes both lists and could not
    // leave one out.
    Save(store(), kStageNum, 7);
    if (c.cardDB) CardRecords::SaveCardDBs(store(), lines);
    if (c.opponentCardDB) CardRecords::SaveOpponentCardDBs(store(), specials);
    SceneManager::LoadScene("TradeScene");
    SCOPED_TRACE(testing::Message() << "CardDB saved " << c.cardDB << ", OpponentCardDB saved " << c.opponentCardDB);
    // No frame has run since the load, so all that is checked here must be done while the scene is
    // created.
    EXPECT_EQ(tm().StageNum, 7);
    EXPECT_EQ(tm().isTradeUI, 1);
    EXPECT_EQ(Load(store(), kIsTradeUI), 1);
    EXPECT_EQ(tm().cardManager.get(), tm().GetComponent<CardManager>());
    // What was saved is what the lists hold; what was not, the scene's catalogue, now saved.
    EXPECT_EQ(cards().cardDBs[2].currentCardAmount[0], c.cardDB ? 4 : 0);
    EXPECT_EQ(cards().opponentCardDBs[1].currentCardAmount[1], c.opponentCardDB ? 3 : 0);
    EXPECT_TRUE(Has(store(), kCardDB));
    EXPECT_TRUE(Has(store(), kOpponentCardDB));
    TearDown();
  }
}

TEST_F(TradeManagerTest, ThePartsSeeTheLiveControllerAsTheTableUntilItsSceneGoes) {
  Open();
  TradeTable* table = TradeTable::Current();
  ASSERT_EQ(table, &tm());
  EXPECT_EQ(enemy().tradeManager.get(), table);
  EXPECT_EQ(Obj("TradeUIManager").GetComponent<TradeUIManager>()->tradeManager.get(), table);

  // A second controller gives itself up (outside a frame its object goes at once): the first stays
  // the table.
  Instantiate(Obj("TradeManager"));
  Frames(1);
  EXPECT_EQ(TradeTable::Current(), table);
  EXPECT_EQ(TradeManager::Instance(), table);

  tm().GoRun();
  Frames(2);
  EXPECT_EQ(TradeTable::Current(), nullptr);
  EXPECT_EQ(TradeManager::Instance(), nullptr);
}

TEST_F(TradeManagerTest, TheRivalOpensAndTheLockGoesAboutThreeSecondsIn) {
  Open();
  Random::Script({1, 12, 0.5, 0.5});  // special line 1 at level 1, thrown straight
  Frames(1);
  EXPECT_TRUE(tm().isPlayingAnim);
  Seconds(1.9);
  EXPECT_EQ(tm().EnemyCost, 0);
  Seconds(0.2);
  ASSERT_EQ(tm().OpponentTradingCard.size(), 1u);
  EXPECT_EQ(tm().OpponentTradingCard[0], TradingCard(true, 1, 1, 7));
  EXPECT_EQ(tm().EnemyCost, 7);
  EXPECT_EQ(TextOf("sumsText"), "YOU 0 : 7 RIVAL");
  Seconds(0.85);
  EXPECT_TRUE(tm().isPlayingAnim) << "still the opponent's turn just before three seconds";
  Seconds(0.2);
  EXPECT_FALSE(tm().isPlayingAnim);

  // The card flew from the opponent's side, landed on the table and rests there as its child.
  GameObject& card = *tm().EnemyCards.at(0);
  EXPECT_EQ(card.name, "EnemyCard");
  EXPECT_EQ(card.transform().parent(), &tm().Table->transform());
  EXPECT_EQ(Picture(card), cards().specialGirlTextures[1].levelCardTexs[1]);
  Seconds(1);
  auto* rb = card.GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->grounded());
  EXPECT_EQ(rb->support(), tm().Table->GetComponent<Collider>());
  EXPECT_GT(card.transform().position().z, 0.0f) << "on the opponent's half";
}

TEST_F(TradeManagerTest, PlayerDenyGivesNoTurnOpensTheScreenAfterOneAndAHalfSecondsAndSavesNothing) {
  lines[0].currentCardAmount = {3, 0, 0, 0};
  OpenAndLetTheRivalOpen();
  // A card thrown first: counted down in memory only.
  Random::Script({0.5, 0.5, 0, 0});  // the throw, then the turn's draws if any
  Press("OneStarScroll/Contents/Card0");
  EXPECT_EQ(cards().cardDBs[0].currentCardAmount[0], 2);
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  const std::size_t rivalCards = tm().OpponentTradingCard.size();
  const TradeState rivalState = tm().enemyState;

  const std::uint64_t mark = Debug::LastSeq();
  Press("PlayerButtons/Deny");
  EXPECT_EQ(tm().playerState, TradeState::Deny);
  EXPECT_TRUE(tm().isPlayingAnim);
  EXPECT_TRUE(Obj("PlayerArm").GetComponent<Animator>()->GetBool("isDeny"));
  Seconds(1.45);
  EXPECT_FALSE(Shown("tradeEndingUI"));
  Seconds(0.1);
  EXPECT_TRUE(Shown("tradeEndingUI"));
  EXPECT_FALSE(Shown("TradingEndingUI"));
  EXPECT_EQ(TextOf("tradeEndingUI/Subtitle"), "You said NO DEAL.");
  EXPECT_EQ(tm().tradeEnd, TradeEnd::PlayerDeny);
  Seconds(5);
  EXPECT_EQ(Logged(mark), std::vector<std::string>{"Deny"}) << "no opponent turn";
  EXPECT_EQ(tm().OpponentTradingCard.size(), rivalCards);
  EXPECT_EQ(tm().enemyState, rivalState);
  EXPECT_TRUE(tm().isPlayingAnim) << "the lock stays for the rest of the scene";
  EXPECT_EQ(SavedAmounts(false, 0), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(cards().cardDBs[0].currentCardAmount[0], 2);

  // Leaving from that screen goes back to the run; the next trade starts from the saved records.
  Press("tradeEndingUI/GoRun");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GameScene");
  SceneManager::LoadScene("TradeScene");
  EXPECT_EQ(cards().cardDBs[0].currentCardAmount[0], 3);
}

TEST_F(TradeManagerTest, AnswersWhileLockedOnlyLogTheirWord) {
  Open();
  Frames(2);
  ASSERT_TRUE(tm().isPlayingAnim);
  const std::uint64_t mark = Debug::LastSeq();
  for (const char* b : {"Nego", "Deal", "Deny"}) Press(std::string("PlayerButtons/") + b);
  EXPECT_EQ(Logged(mark), (std::vector<std::string>{"Nego", "Deal", "Deny"}));
  EXPECT_EQ(tm().playerState, TradeState::Default);
  EXPECT_FALSE(Obj("PlayerButtons/Deal").GetComponent<Animator>()->GetBool("Push"));
  // Longer than the 1.5 seconds after which an accepted Deny opens its screen, so a late effect of
  // the locked press would be seen.
  Seconds(2.5);
  EXPECT_FALSE(Shown("tradeEndingUI"));
}

using CompletedTrade = TradeFixture;

TEST_F(CompletedTrade, DealAgainstTheRivalsDealLogsEndThenDealAndEndsOneSecondLater) {
  lines[0].currentCardAmount = {0, 0, 0, 1};
  OpenAndLetTheRivalOpen();
  // Far ahead with the epic card (8 against 3): the rival smiles and deals.
  Press("TradeUIManager/Epic");
  Frames(1);
  // Only the player's throw needs draws. Being ahead by 5 settles the rival's answer without one.
  Random::Script({0.5, 0.5});
  Press("EpicScroll/Contents/Card0");
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  ASSERT_EQ(tm().enemyState, TradeState::Deal);

  const std::uint64_t mark = Debug::LastSeq();
  Press("PlayerButtons/Deal");
  // Both words are logged inside the press. End comes first because the press finds the rival
  // already at Deal.
  EXPECT_EQ(Logged(mark), (std::vector<std::string>{"End", "Deal"}));
  Seconds(0.95);
  EXPECT_FLOAT_EQ(tm().Table->transform().eulerAngles().y, 0.0f);
  Seconds(0.1);
  EXPECT_GT(tm().Table->transform().eulerAngles().y, 0.0f) << "the table turns one second after the press";
  EXPECT_TRUE(tm().tradeEnding());
  EXPECT_EQ(Logged(mark), (std::vector<std::string>{"End", "Deal"})) << "no opponent turn";
}

TEST_F(CompletedTrade, EveryRivalCardIsCreditedOnceAtItsLevelAndBothListsAreSaved) {
  lines[0].currentCardAmount = {0, 0, 0, 1};
  specials[0].currentCardAmount = {2, 0, 0, 0};
  OpenAndLetTheRivalOpen();           // special line 0, level 0
  Random::Script({3, 11, 0.2, 0.5});  // the answer to Nego: special line 3, level 1
  Press("PlayerButtons/Nego");
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  ASSERT_EQ(tm().OpponentTradingCard.size(), 2u);
  // 8 against 3 + 9: still behind by 4, the rival deals by the draw (below 8).
  Press("TradeUIManager/Epic");
  Frames(1);
  Random::Script({0.5, 0.5, 3});
  Press("EpicScroll/Contents/Card0");
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  ASSERT_EQ(tm().enemyState, TradeState::Deal);
  EXPECT_EQ(SavedAmounts(false, 0), (std::vector<int>{0, 0, 0, 1})) << "nothing saved before the end";

  Press("PlayerButtons/Deal");
  ASSERT_TRUE(RunUntil([] { return Shown("TradingEndingUI"); }, 10));
  EXPECT_EQ(tm().Table->transform().eulerAngles(), Vector3(0, 180, 0));
  EXPECT_EQ(SavedAmounts(true, 0), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(SavedAmounts(true, 3), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(SavedAmounts(false, 0), (std::vector<int>{0, 0, 0, 0})) << "the card given is gone for good";
  // The won cards fly toward the player.
  for (const Ref<GameObject>& c : tm().EnemyCards) EXPECT_LT(c->GetComponent<Rigidbody>()->velocity.z, 0.0f);

  // The result says who closed the deal and what each side gave: the won cards in throw order at
  // their levels, each with its value.
  EXPECT_EQ(TextOf("TradingEndingUI/Subtitle"), "You took the rival's deal.");
  EXPECT_EQ(TextOf("TradingEndingUI/GivenTitle"), "YOU GAVE");
  EXPECT_EQ(Row("TradingEndingUI/GivenContent"), std::vector<std::string>{"8 EPIC"});
  EXPECT_EQ(Obj("TradingEndingUI/GivenContent").transform().GetChild(0).gameObject().GetComponent<RawImage>()->texture,
            cards().girlTextures[0].levelCardTexs[3]);
  EXPECT_EQ(TextOf("TradingEndingUI/ContentTitle"), "YOU WON");
  EXPECT_EQ(Row("TradingEndingUI/Content"), (std::vector<std::string>{"3 " + LevelName(0), "9 " + LevelName(1)}));
  GameObject& content = Obj("TradingEndingUI/Content");
  ASSERT_EQ(content.transform().childCount(), 2);
  EXPECT_EQ(content.transform().GetChild(0).gameObject().GetComponent<RawImage>()->texture,
            cards().specialGirlTextures[0].levelCardTexs[0]);
  EXPECT_EQ(content.transform().GetChild(1).gameObject().GetComponent<RawImage>()->texture,
            cards().specialGirlTextures[3].levelCardTexs[1]);

  // A second request to end the trade starts nothing.
  tm().StartCoroutine(tm().EndOfTrade());
  Seconds(3);
  EXPECT_EQ(SavedAmounts(true, 0), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(cards().opponentCardDBs[3].currentCardAmount[1], 1);
}

// The rival's only card was its scam card: the trade completes, the player gives its card and the
// result says plainly that nothing was won.
TEST_F(CompletedTrade, ATradeWonNothingWhenTheRivalsOnlyCardWasItsFake) {
  specials[3].currentCardAmount = {0, 0, 0, 1};
  Open();
  Random::Script({0, 18, 1, 1, 0.5, 0.5});  // the opening: a roll of 18, heads, line 1: the scam card
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim && tm().EnemyCost > 0; }, 5));
  ASSERT_TRUE(tm().EnemyScamCard);
  EXPECT_EQ(ChildAt(tm().EnemyScamCard->transform(), TradeCardLayout::kCaptionChild)
                .gameObject()
                .GetComponent<TextMesh>()
                ->text,
            LevelName(2) + "  31")
      << "it passes for a three-star card";
  // 33 against 31: the rival deals, then so does the player.
  Press("TradeUIManager/Epic");
  Frames(1);
  Random::Script({0.5, 0.5});
  Press("EpicScroll/Contents/Special3");
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  ASSERT_EQ(tm().enemyState, TradeState::Deal);
  Press("PlayerButtons/Deal");
  ASSERT_TRUE(RunUntil([] { return Shown("TradingEndingUI"); }, 12));
  EXPECT_EQ(TextOf("TradingEndingUI/ContentTitle"), "YOU WON NOTHING: THE RIVAL'S CARD WAS A FAKE");
  EXPECT_TRUE(Row("TradingEndingUI/Content").empty());
  EXPECT_EQ(Row("TradingEndingUI/GivenContent"), std::vector<std::string>{"33 EPIC"});
  EXPECT_EQ(SavedAmounts(true, 3), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(SavedAmounts(true, 1), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(TradeManagerTest, ThePlayersScamCardCountsButChangesNoRecord) {
  struct Case {
    int stage;
    // Not scripted from stage 10 on, where the line is fixed at 1 and the only draws are the two
    // for the throw.
    double draw;  // the line drawn below stage 10
    int line;
    int picture;
  };
  for (const Case c : {Case{9, 2, 2, 2}, Case{10, 2, 1, 3}, Case{23, 0, 1, 3}}) {
    SetUp();
    OpenAndLetTheRivalOpen(c.stage);
    SCOPED_TRACE(testing::Message() << "stage " << c.stage);
    const int before = tm().PlayerCost;
    // A copy, not a reference, so that the comparison after the throw can notice a changed count.
    const auto records = cards().opponentCardDBs;
    if (c.stage < 10)
      Random::Script({c.draw, 0.5, 0.5});
    else
      Random::Script({0.5, 0.5});
    Obj("OneStarScroll").GetComponent<TradePlayerScroll>()->SpawnScamCard(Obj("TradingScam"));
    EXPECT_TRUE(tm().isPlayerScam);
    EXPECT_FALSE(Shown("TradingScam"));
    ASSERT_EQ(tm().ScamCard->name, "ScamCard");
    EXPECT_EQ(Picture(*tm().ScamCard), cards()
                                           .specialGirlTextures[static_cast<std::size_t>(c.line)]
                                           .levelCardTexs[static_cast<std::size_t>(c.picture)]);
    const int cost = specials[static_cast<std::size_t>(c.line)].currentCardPower[3];
    EXPECT_EQ(tm().PlayerTradingCard.back(), TradingCard(true, 1, 3, cost));
    EXPECT_EQ(tm().PlayerCost, before + cost);
    EXPECT_EQ(cards().opponentCardDBs, records);
    // A second scam card is refused.
    tm().isPlayingAnim = false;
    // The lock was released by hand just above, so this refusal comes from the scam card already
    // being spent and not from the lock.
    Obj("OneStarScroll").GetComponent<TradePlayerScroll>()->SpawnScamCard(Obj("TradingScam"));
    EXPECT_EQ(tm().PlayerTradingCard.size(), 1u);
    TearDown();
  }
}

TEST_F(TradeManagerTest, TheEndUnmasksBothScamCardsAndThrowsThemOff) {
  OpenAndLetTheRivalOpen();
  Random::Script({0, 0.5, 0.5});
  Obj("OneStarScroll").GetComponent<TradePlayerScroll>()->SpawnScamCard(Obj("TradingScam"));
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  // The rival's own scam card, thrown in answer to a Nego: a roll of 18 and heads.
  Random::Script({1, 18, 1, 1, 0.5, 0.5});
  Press("PlayerButtons/Nego");
  ASSERT_TRUE(RunUntil([] { return !tm().isPlayingAnim; }, 8));
  ASSERT_TRUE(tm().EnemyScamCard);
  EXPECT_TRUE(tm().isEnemyScam);
  EXPECT_EQ(tm().EnemyCost, 3 + 31) << "line 1's epic value";
  EXPECT_EQ(Picture(*tm().EnemyScamCard), cards().specialGirlTextures[0].levelCardTexs[2]);
  EXPECT_EQ(tm().OpponentTradingCard.size(), 1u) << "never exchanged";

  tm().playerState = TradeState::Deal;
  tm().enemyState = TradeState::Deal;
  tm().StartCoroutine(tm().EndOfTrade());
  Seconds(1.2);  // the table's half turn
  // Shown up: detached from the table, at its point, then turned over (its back up).
  ASSERT_TRUE(RunUntil([] { return Shown("AngryEmoji/AngryEmoji0"); }, 5));
  GameObject& mine = *tm().ScamCard;
  EXPECT_EQ(mine.transform().parent(), nullptr);
  EXPECT_LT(glm::length(mine.transform().position() - TradeManager::kPlayerScamShowPoint), 0.5f);
  EXPECT_LT(mine.transform().up().y, -0.95f) << "turned over";
  ASSERT_TRUE(RunUntil([&] { return !mine.GetComponent<Rigidbody>()->isKinematic; }, 3));
  Seconds(0.3);
  EXPECT_LT(mine.GetComponent<Rigidbody>()->velocity.z, 0.0f) << "thrown back toward the player";

  GameObject& theirs = *tm().EnemyScamCard;
  ASSERT_TRUE(RunUntil([&] { return theirs.GetComponent<Rigidbody>()->isKinematic; }, 5));
  ASSERT_TRUE(RunUntil([&] { return !theirs.GetComponent<Rigidbody>()->isKinematic; }, 5));
  EXPECT_LT(theirs.transform().up().y, -0.95f);
  Seconds(0.2);
  EXPECT_GT(theirs.GetComponent<Rigidbody>()->velocity.x, 0.0f);
  ASSERT_TRUE(RunUntil([] { return Shown("TradingEndingUI"); }, 6));
  // The player's only card was its scam card: it gave nothing.
  EXPECT_EQ(TextOf("TradingEndingUI/GivenTitle"), "YOU GAVE NOTHING: YOUR CARD WAS A FAKE");
  EXPECT_TRUE(Row("TradingEndingUI/GivenContent").empty());
  EXPECT_EQ(Row("TradingEndingUI/Content"), std::vector<std::string>{"3 " + LevelName(0)});
  EXPECT_EQ(SavedAmounts(true, 1), (std::vector<int>{0, 0, 0, 0})) << "no scam card is credited";
  EXPECT_EQ(SavedAmounts(true, 0), (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(TradeManagerTest, OnceTheEndHasBegunTheLockStaysThroughTheRivalsTurn) {
  OpenAndLetTheRivalOpen();
  // The player stands at Deal, ahead: the rival's Deal starts the end from inside its turn.
  Turn(10, 3, TradeState::Deal);
  ASSERT_TRUE(RunUntil([] { return tm().tradeEnding(); }, 5));
  Seconds(1);
  // By now the table is turning. The rival's turn must not release the lock on its way out, or the
  // buttons would work again during the end.
  EXPECT_TRUE(tm().isPlayingAnim);
  // A card pressed while the table turns is not thrown into the settled trade.
  cards().cardDBs[0].currentCardAmount = {1, 0, 0, 0};
  tm().PlayerTradingCard.clear();
  // The list holds one card, so the throw cannot fail for lack of stock. SpawnCard is called
  // directly, which shows that the refusal lies in it and not only in the button.
  Obj("OneStarScroll").GetComponent<TradePlayerScroll>()->SpawnCard(false, 0, 0, nullptr);
  EXPECT_TRUE(tm().PlayerTradingCard.empty());
  EXPECT_EQ(cards().cardDBs[0].currentCardAmount[0], 1);
}

}  // namespace
}  // namespace cr::test
