/*
 * Checks that the saved stage picks the map and that the runner follows the spline of the map in
 * the scene. The save is written before the scene is loaded, because the launch is what acts on
 * it. The fixture's maps are templates named by index, so the name tells which one was used.
 */
#include "game/flow/MapSpawner.h"

#include <gtest/gtest.h>

#include "StageFixture.h"

namespace cr::test {
namespace {

using MapSpawnerTest = StageFixture;

class MapSpawnerStageTest : public StageFixture, public ::testing::WithParamInterface<int> {};

TEST_P(MapSpawnerStageTest, StagesCycleTheMapsMapZeroReturnsWithItsSecondGate) {
  const int stage = GetParam();
  Save(store(), kStageNum, stage);
  Save(store(), kCardDB, ToJson(catalogue));
  Save(store(), kOpponentCardDB, ToJson(specialCatalogue));
  LaunchAndStart();
  ASSERT_TRUE(gm().CurrentMap);
  EXPECT_EQ(gm().CurrentMap->name, "Map" + std::to_string(stage % kMaps));
  EXPECT_TRUE(gm().CurrentMap->scene() != nullptr && gm().CurrentMap->activeInHierarchy());
  ASSERT_TRUE(gm().spline);
  // The template carries a SplineComputer too, so comparing owners proves the spline is the
  // spawned map's.
  EXPECT_EQ(&gm().spline->gameObject(), gm().CurrentMap.get());
  // Stages 0, 5 and 10 reach this branch (10 % 5 = 0). The second gate starts inactive in the
  // template, so finding it on shows that the launch switched it.
  if (stage % kMaps == 0) {
    const bool later = stage > 0;
    EXPECT_EQ(Active("Map0/GateRewardMoving2"), !later);
    EXPECT_EQ(Active("Map0/GateRewardMovingParent/GateRewardSecond"), later);
  }
}
INSTANTIATE_TEST_SUITE_P(TwoRoundsOfTheMaps, MapSpawnerStageTest, ::testing::Values(0, 1, 4, 5, 6, 10),
                         [](const ::testing::TestParamInfo<int>& p) { return "Stage" + std::to_string(p.param); });

TEST_F(MapSpawnerTest, RunnerTakesTheSplineAndRunsOnItFromTheNextStep) {
  Launch();
  EXPECT_FALSE(player().follower->spline);
  Frame();  // the map is made at scene start; the first fixed step hands the spline over and does nothing else
  EXPECT_EQ(player().follower->spline, gm().spline);
  EXPECT_EQ(player().follower->distance, 0);
  Frame();
  EXPECT_GT(player().follower->distance, 0);
  EXPECT_GT(player().transform().position().z, 0) << "along the map's track";
}

}  // namespace
}  // namespace cr::test
