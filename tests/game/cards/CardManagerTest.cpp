/*
 * Checks how the card manager picks the picture for a line of cards from its counts and levels,
 * and that a second manager removes itself. The picture tests start the game on the shared stage
 * fixture, write straight into the live manager's lists and ask for the sprite at once, with no
 * frame between.
 */
#include "game/cards/CardManager.h"

#include <gtest/gtest.h>

#include "game/flow/StageFixture.h"

namespace cr::test {
namespace {

using CardManagerTest = StageFixture;

TEST_F(CardManagerTest, SearchSpriteShowsTheHighestOrdinaryLevelOwned) {
  LaunchAndStart();
  struct Case {
    std::vector<int> amount;
    int level;
  };
  // {1, 0, 1, 0} gives 2, the highest of levels 0 to 2 with a copy; {0, 0, 0, 5} gives 0, as level
  // 3 is not ordinary.
  for (const Case& c : std::vector<Case>{{{0, 0, 0, 0}, 0}, {{0, 3, 0, 0}, 1}, {{1, 0, 1, 0}, 2}, {{0, 0, 0, 5}, 0}}) {
    cards().cardDBs[1].currentCardAmount = c.amount;
    EXPECT_EQ(cards().SearchSprite(1), LineTex(1, c.level)) << c.level;
  }
}

TEST_F(CardManagerTest, CombinedIndexPastThePlayerLinesIsASpecialLine) {
  LaunchAndStart();
  cards().specialGirlTextures.push_back(cards().specialGirlTextures[0]);
  cards().opponentCardDBs.push_back({{1, 2, 3, 4}, {0, 2, 0, 0}});
  cards().specialGirlTextures[2].levelCardTexs[1] = Tex("special2_1");
  const int dbCount = static_cast<int>(cards().cardDBs.size());
  EXPECT_EQ(cards().SearchSprite(dbCount + 2, dbCount)->name, "special2_1");
  EXPECT_EQ(cards().OpponentCollectionSearchSprite(dbCount + 1, dbCount, 3)->name, "special1_3");
  EXPECT_EQ(cards().CollectionSearchSprite(2, 3), LineTex(2, 3));
}

TEST_F(CardManagerTest, ResultPictureIsTheEpicOneOnlyAtLevelThree) {
  LaunchAndStart();
  for (int level : {0, 1, 2, 3}) {
    cards().cardDBs[0].currentCardLevel = level;
    EXPECT_EQ(cards().SearchSprite_Result(0), LineTex(0, level == 3 ? 3 : 2)) << level;
  }
}

TEST_F(CardManagerTest, SecondCopyDestroysItsOwnObject) {
  LaunchAndStart();
  CardManager* first = CardManager::Instance();
  GameObject::Create("Extra").AddComponent<CardManager>();
  Frame();
  EXPECT_EQ(CardManager::Instance(), first);
  EXPECT_EQ(Engine::Get().FindIncludingInactive("Extra"), nullptr);
}

}  // namespace
}  // namespace cr::test
