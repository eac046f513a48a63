#include "game/flow/MapSpawner.h"

#include <gtest/gtest.h>

#include "StageFixture.h"

namespace cr::test {
namespace {

using MapSpawnerTest = StageFixture;

TEST_F(MapSpawnerTest, StagesRunThroughTheMapsAndReuseMapZeroWithTheSecondRewardGate) {
  for (int stage : {0, 1, 4, 5, 6, 10}) {
    SetUp();
    Save(store(), kStageNum, stage);
    Save(store(), kCardDB, ToJson(catalogue));
    Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
    LaunchAndStart();
    ASSERT_TRUE(gm().CurrentMap) << stage;
    EXPECT_EQ(gm().CurrentMap->name, "Map" + std::to_string(stage % kMaps)) << stage;
    EXPECT_TRUE(gm().CurrentMap->scene() != nullptr && gm().CurrentMap->activeInHierarchy());
    ASSERT_TRUE(gm().spline);
    EXPECT_EQ(&gm().spline->gameObject(), gm().CurrentMap.get());
    if (stage % kMaps == 0) {
      const bool later = stage > 0;
      EXPECT_EQ(Active("Map0/GateRewardMoving2"), !later) << stage;
      EXPECT_EQ(Active("Map0/GateRewardMovingParent/GateRewardSecond"), later) << stage;
    }
  }
}

TEST_F(MapSpawnerTest, RunnerTakesTheSplineAndRunsAtFortyEight) {
  Launch();
  EXPECT_FALSE(player().follower->spline);
  Frame();  // the map is made at scene start; the first fixed step hands the spline over and does nothing else
  EXPECT_EQ(player().follower->spline, gm().spline);
  EXPECT_EQ(player().follower->followSpeed, 0);
  Frame();
  EXPECT_EQ(player().follower->followSpeed, 48);
}

}  // namespace
}  // namespace cr::test
