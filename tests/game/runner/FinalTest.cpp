/*
 * Covers what entering the finish does to the runner and camera, and which result screen follows.
 * The finish is laid over the standing runner, so a single fixed step enters it. Staging is
 * checked straight after that step, while the screens are awaited on the real-time clock. Level
 * and balance are set after Load, because they belong to the card line and manager of the loaded
 * scene.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PropsFixture.h"

namespace cr::test {
namespace {

constexpr float kEps = 1e-3f;

TEST_F(PropsTest, FinishStopsTheRunnerAndStagesTheEnding) {
  Load();
  Final& fin = MakeFinish();
  Transform& camera = player().mainCamera->transform();
  FixedStep();
  EXPECT_EQ(LastClip(), "clap");
  EXPECT_FALSE(player().IsStart);
  EXPECT_FALSE(player().follower->follow);
  EXPECT_EQ(camera.parent(), nullptr);
  EXPECT_LT(glm::distance(camera.position(), fin.camerapos->position()), kEps);
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_GT(std::abs(glm::dot(camera.rotation(), fin.camerapos->rotation())), 1 - kEps);
  EXPECT_LT(glm::distance(player().transform().position(), fin.playerpos->position()), kEps);
  EXPECT_GT(std::abs(glm::dot(player().transform().rotation(), fin.playerpos->rotation())), 1 - kEps);
  EXPECT_TRUE(Flag("Final"));
  EXPECT_TRUE(Active("Confetti0"));
  EXPECT_TRUE(Active("Confetti1"));
}

// The result screen opens three real-time seconds after the finish (the test stops game time to
// show it), chosen by the level the card has then.
struct ResultCase {
  int level;
  const char* opens;
  const char* staysShut;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << "level " << c.level; }

class FinishResultTest : public PropsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FinishResultTest, FinishOpensTheResultScreenForTheLevelAfterThreeSeconds) {
  const ResultCase& c = GetParam();
  Load();
  line().currentCardLevel = c.level;
  MakeFinish();
  FixedStep();
  const double t0 = Now();
  Time::timeScale = 0;
  RunUntil(t0, 2.95);
  EXPECT_FALSE(Active(c.opens));
  RunUntil(t0, 3.05);
  EXPECT_TRUE(Active(c.opens));
  EXPECT_FALSE(Active(c.staysShut));
}
INSTANTIATE_TEST_SUITE_P(
    Levels, FinishResultTest,
    ::testing::Values(ResultCase{0, "EndingUITwo", "EngindUI"}, ResultCase{1, "EndingUITwo", "EngindUI"},
                      ResultCase{2, "EngindUI", "EndingUITwo"}, ResultCase{3, "EngindUI", "EndingUITwo"}),
    [](const ::testing::TestParamInfo<ResultCase>& p) { return "Level" + std::to_string(p.param.level); });

// The gem lifts 15 to 20 in the step that enters the finish, and the level goes from 1 to 2 only
// afterwards. A screen chosen at entry would see level 1 and open EndingUITwo.
TEST_F(PropsTest, BalanceReachingTwentyAtTheFinishStillCounts) {
  Load();
  line().currentCardLevel = 1;
  gm().gemCount = 15;
  MakeGem();
  MakeFinish();
  FixedStep();
  EXPECT_EQ(gm().gemCount, 20);
  RunUntil(Now(), 3.05);
  EXPECT_EQ(level(), 2);
  EXPECT_TRUE(Active("EngindUI"));
  EXPECT_FALSE(Active("EndingUITwo"));
}

}  // namespace
}  // namespace cr::test
