/*
 * Runs single turns of the rival in the real trade scene and checks which answer it gives: another
 * card, a deal, a demand for more, or a denial. A test sets both sums and the player's state,
 * scripts the random draws, starts the turn as a coroutine and steps frames until the manager's
 * lock, isPlayingAnim, is released. The outcome is then read from the rival's state, its card
 * list, the speech bubble and the log. A denial keeps the lock, so those turns are given a fixed
 * time instead. Table-driven tests rebuild the whole scene for each row.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "tests/game/trade/TradeFixture.h"

namespace cr::test {
namespace {

struct EnemyAITest : TradeFixture {
  void SetUp() override {
    TradeFixture::SetUp();
    // Leaves one rival card worth 3 on the table and the lock free, so a turn started by a test
    // does not run alongside the opening one.
    OpenAndLetTheRivalOpen();
  }
  // Runs the turn to its end; false when it did not end within `limit` seconds.
  bool TurnEnds(double limit = 8) {
    // One frame runs before the first poll, so the lock is not read as it stood before the turn.
    Frames(1);
    return RunUntil([] { return !tm().isPlayingAnim; }, limit);
  }
  static std::size_t RivalCards() { return tm().OpponentTradingCard.size(); }
  // Obj finds inactive objects too, so the text can be read whether or not the bubble is shown.
  static std::string Said() { return Obj("AnswerBubble/AnswerText").GetComponent<Text>()->text; }
  static std::string NoDealLine() { return Obj("tradeEndingUI/Subtitle").GetComponent<Text>()->text; }
};

// Which behaviour the turn picks, by the difference of the sums and the player's last answer.
TEST_F(EnemyAITest, TheTurnAnswersByTheBalanceAndThePlayersAnswer) {
  struct Case {
    int playerCost, enemyCost;
    TradeState player;
    std::vector<double> draws;
    const char* expect;  // "card", "Deal", "Nego"
    bool smile, angry;
  };
  const Case cases[] = {
      {0, 0, TradeState::Default, {0, 0, 0.5, 0.5}, "card", false, false},
      {7, 3, TradeState::Default, {}, "Deal", true, false},   // ahead by 4: smiles first
      {6, 3, TradeState::Default, {}, "Deal", false, false},  // ahead by 3: no smile
      {4, 3, TradeState::Negotiate, {0, 0, 0.5, 0.5}, "card", false, false},
      {3, 3, TradeState::Default, {7}, "Deal", false, false},  // behind by 0: deals below 8
      {3, 3, TradeState::Default, {8, 0, 0, 0.5, 0.5}, "card", false, false},
      {3, 7, TradeState::Deny, {}, "Deal", false, false},
      {3, 7, TradeState::Negotiate, {0, 0, 0.5, 0.5}, "card", false, false},
      {3, 8, TradeState::Default, {}, "Nego", false, true},  // behind by 5: impatient
  };
  for (const Case& c : cases) {
    // The framework has already called SetUp once and will call TearDown once more after the loop,
    // so both must bear being repeated.
    SetUp();
    SCOPED_TRACE(testing::Message() << "player " << c.playerCost << ", rival " << c.enemyCost << ", state "
                                    << static_cast<int>(c.player));
    // Cleared so that the state read after the turn is one that this turn left.
    tm().enemyState = TradeState::Default;
    const std::size_t before = RivalCards();
    // Logged(mark) returns only lines written after this point, which keeps the opening turn out
    // of the comparison.
    const std::uint64_t mark = Debug::LastSeq();
    Random::Script(c.draws);
    Turn(c.playerCost, c.enemyCost, c.player);
    bool smiled = false, angry = false;
    // The emojis can be gone by the time the turn ends, so the condition also records whether each
    // was seen on some frame. It is polled before the first frame, so the lock has to be held as
    // soon as Turn returns.
    ASSERT_TRUE(RunUntil(
        [&] {
          smiled = smiled || Shown("SmileEmoji/SmileEmoji0");
          angry = angry || Shown("AngryEmoji/AngryEmoji0");
          return !tm().isPlayingAnim;
        },
        8));
    EXPECT_EQ(smiled, c.smile);
    EXPECT_EQ(angry, c.angry);
    const std::string said = c.expect;
    EXPECT_EQ(Said(), said == "card" ? "RIVAL: +1 CARD" : said == "Deal" ? "RIVAL: DEAL" : "RIVAL: MORE!");
    if (said == "card") {
      EXPECT_EQ(RivalCards(), before + 1);
      EXPECT_EQ(tm().enemyState, TradeState::Default);
      EXPECT_TRUE(Logged(mark).empty());
    } else {
      EXPECT_EQ(RivalCards(), before);
      // The expected word doubles as the one info line the turn logs; a thrown card logs none.
      EXPECT_EQ(Logged(mark), std::vector<std::string>{said});
      EXPECT_EQ(tm().enemyState, said == "Deal" ? TradeState::Deal : TradeState::Negotiate);
    }
    TearDown();
  }
}

// At 3 against 8 the rival is behind by 5 in its patience count: each of four turns asks for more
// and raises endureCount by one. The fifth turn draws instead: 8 denies, 9 deals.
TEST_F(EnemyAITest, FourImpatientNegosThenDenyOrDealByTheDraw) {
  for (const double draw : {8.0, 9.0}) {
    SetUp();
    SCOPED_TRACE(testing::Message() << "draw " << draw);
    for (int i = 1; i <= 4; ++i) {
      Turn(3, 8, TradeState::Negotiate);
      ASSERT_TRUE(TurnEnds());
      EXPECT_EQ(tm().enemyState, TradeState::Negotiate);
      EXPECT_EQ(enemy().endureCount, i);
    }
    Random::Script({draw});
    Turn(3, 8, TradeState::Negotiate);
    // A fixed wait, because a denial never releases the lock and TurnEnds would run into its
    // limit.
    Seconds(5);
    if (draw < 9) {
      EXPECT_EQ(tm().enemyState, TradeState::Deny);
      EXPECT_EQ(tm().tradeEnd, TradeEnd::RivalDeny);
      EXPECT_TRUE(Shown("tradeEndingUI"));
      EXPECT_TRUE(tm().isPlayingAnim) << "a denied trade takes no more answers";
      EXPECT_EQ(Said(), "RIVAL: NO DEAL");
      EXPECT_EQ(NoDealLine(), "The rival said NO DEAL.");
      EXPECT_EQ(enemy().endureCount, 4);
    } else {
      EXPECT_FALSE(tm().isPlayingAnim);
      EXPECT_EQ(tm().enemyState, TradeState::Deal);
      EXPECT_FALSE(Shown("tradeEndingUI"));
      EXPECT_EQ(enemy().endureCount, 0) << "a Deal resets the patience";
    }
    TearDown();
  }
}

// A full table ends the trade one way: the rival denies and its turn stops there, even when the
// player stands at Deal and the balance would have made the rival deal.
TEST_F(EnemyAITest, FifteenCardsOnTheTableEndTheTradeWithTheRivalsDenyAndNothingElse) {
  // The opening card already counts as one, so the loop below adds 13 or 14 cards of the player's.
  // They carry no value, and Turn sets the sums anyway.
  for (const int onTable : {14, 15}) {
    SetUp();
    SCOPED_TRACE(testing::Message() << onTable << " cards");
    // The player's scam card counts (it is in the player's list), the rival's does not.
    while (static_cast<int>(tm().PlayerTradingCard.size() + tm().OpponentTradingCard.size()) < onTable)
      tm().PlayerTradingCard.emplace_back(false, 0, 0, 0);
    // With 14 counted cards this one is the fifteenth object on the table, and the trade must
    // still go through.
    GameObject& fake = Instantiate(*enemy().ScamCard);
    tm().EnemyScamCard = &fake;
    const std::vector<int> saved = SavedAmounts(true, 0);
    const std::uint64_t mark = Debug::LastSeq();
    // The player stands at Deal and is behind by 4: on a table with room the rival deals.
    Turn(0, 4, TradeState::Deal);
    // Long enough for the 14-card trade to reach its ending screen; with 15 cards there is no
    // release of the lock to wait for.
    Seconds(12);
    if (onTable == 15) {
      // Exactly one line: a turn that went on past the denial would log a second answer.
      EXPECT_EQ(Logged(mark), std::vector<std::string>{"Deny"});
      EXPECT_EQ(tm().tradeEnd, TradeEnd::FullTable);
      EXPECT_EQ(tm().enemyState, TradeState::Deny);
      EXPECT_TRUE(Shown("tradeEndingUI"));
      EXPECT_FALSE(Shown("TradingEndingUI"));
      EXPECT_EQ(NoDealLine(), "The table is full: the rival said NO DEAL.");
      EXPECT_FALSE(tm().tradeEnding());
      EXPECT_TRUE(tm().isPlayingAnim) << "the trade is over: the lock stays";
      EXPECT_EQ(SavedAmounts(true, 0), saved) << "nothing saved";
      // Not even a late request completes it.
      tm().enemyState = TradeState::Deal;
      // Turn left the player at Deal, so both sides now stand at Deal, the pair that would
      // otherwise complete a trade.
      tm().StartCoroutine(tm().EndOfTrade());
      Seconds(8);
      EXPECT_FALSE(Shown("TradingEndingUI"));
      EXPECT_EQ(SavedAmounts(true, 0), saved);
    } else {
      EXPECT_EQ(Logged(mark), (std::vector<std::string>{"Deal", "End"}));
      EXPECT_EQ(tm().tradeEnd, TradeEnd::RivalDeal);
      EXPECT_TRUE(tm().tradeEnding());
      EXPECT_FALSE(Shown("tradeEndingUI"));
      EXPECT_TRUE(Shown("TradingEndingUI"));
    }
    TearDown();
  }
}

// A thrown card's level by the roll; 18 and 19 toss a coin for the scam card.
TEST_F(EnemyAITest, TheRollDecidesTheLevelAndTheScamCardComesOnlyOnce) {
  struct Case {
    std::vector<double> draws;  // line, roll, [coin, line]
    bool scamLeft;              // the rival still has its scam card
    int line, level;            // -1: the scam card
  };
  const Case cases[] = {
      {{3, 9}, true, 3, 0},  {{3, 10}, true, 3, 1},       {{3, 14}, true, 3, 1},        {{3, 15}, true, 3, 2},
      {{3, 17}, true, 3, 2}, {{3, 18, 0, 2}, true, 2, 2}, {{3, 19, 1, 1}, false, 1, 2}, {{3, 18, 1, 2}, true, -1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << "roll " << c.draws[1] << (c.draws.size() > 2 ? " coin " : "")
                                    << (c.draws.size() > 2 ? c.draws[2] : 0.0));
    // isEnemyScam means the scam card has been used, hence the negation.
    tm().isEnemyScam = !c.scamLeft;
    std::vector<double> draws = c.draws;
    // The last two draws place the card at the middle of the table.
    draws.insert(draws.end(), {0.5, 0.5});
    Random::Script(draws);
    const int costBefore = tm().EnemyCost;
    const std::size_t before = RivalCards();
    // Started directly rather than through Idle, so no draw is spent on choosing an answer.
    enemy().StartCoroutine(enemy().SpawnCard());
    Seconds(2.2);
    if (c.line < 0) {
      EXPECT_EQ(RivalCards(), before);
      ASSERT_TRUE(tm().EnemyScamCard);
      EXPECT_TRUE(tm().isEnemyScam);
      EXPECT_EQ(tm().EnemyCost, costBefore + specials[2].currentCardPower[3]);
      EXPECT_EQ(tm().EnemyScamCard->transform().parent(), &tm().Table->transform());
    } else {
      ASSERT_EQ(RivalCards(), before + 1);
      EXPECT_EQ(
          tm().OpponentTradingCard.back(),
          TradingCard(true, c.line, c.level,
                      specials[static_cast<std::size_t>(c.line)].currentCardPower[static_cast<std::size_t>(c.level)]));
      EXPECT_FALSE(tm().EnemyScamCard);
      EXPECT_EQ(tm().isEnemyScam, !c.scamLeft);
    }
    TearDown();
  }
}

// The checks fall at 0, 0.1, 0.25, 0.45 and 0.65 seconds, between the steps rather than on them,
// so a frame of rounding does not matter.
TEST_F(EnemyAITest, EmojisAppearOneByOneAndGoTogether) {
  enemy().StartCoroutine(enemy().ShowEmojis(enemy().AngryEmoji, EnemyAI::kEmojiSeconds));
  const auto shown = [] {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += Shown("AngryEmoji/AngryEmoji" + std::to_string(i)) ? 1 : 0;
    return n;
  };
  // No frame has run yet: the first emoji shows as soon as the coroutine is started.
  EXPECT_EQ(shown(), 1);
  Seconds(0.1);
  EXPECT_EQ(shown(), 1);
  Seconds(0.15);
  EXPECT_EQ(shown(), 2);
  Seconds(0.2);
  EXPECT_EQ(shown(), 3);
  Seconds(0.2);
  EXPECT_EQ(shown(), 0);
}

}  // namespace
}  // namespace cr::test
