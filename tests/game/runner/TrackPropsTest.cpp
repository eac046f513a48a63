/*
 * Covers gems, traps, trap buttons and jump pads, and checks that an untagged body sets off no
 * prop at all. Props are laid over the runner, or over the intruder for that last check, and the
 * next fixed step enters them. Gems and traps change the balance on entry, and the card level is
 * settled one step later, which is why the tests step twice and look in between. Leaving and
 * re-entering is done by moving the runner directly.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "PropsFixture.h"
#include "engine/physics/Physics.h"

namespace cr::test {
namespace {

TEST_F(PropsTest, FourGemsRaiseTheCardOneLevel) {
  Load();
  // Four gems at 5 each reach exactly 20, the price of a level, so the balance ends at 0. Separate
  // names let each gem be looked up on its own later.
  for (int i = 0; i < 4; ++i) MakeGem({0, 0, 0}, "Gem" + std::to_string(i));
  FixedStep();
  EXPECT_EQ(gm().gemCount, 20);
  EXPECT_EQ(level(), 0);
  EXPECT_FALSE(Obj("Gem0Mesh").GetComponent<MeshRenderer>()->enabled());
  FixedStep();
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(gm().gemCount, 0);
  EXPECT_EQ(CardPicture().texture, LineTex(1));
  RunUntil(Now(), 1.05);
  // The search includes inactive objects, so a gem that was merely hidden would still be found and
  // fail the test.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Engine::Get().FindIncludingInactive("Gem" + std::to_string(i)), nullptr);
}

// Once taken the gem is invisible; coming back into it before it is gone must not pay again.
TEST_F(PropsTest, GemPaysOnlyOnce) {
  Load();
  MakeGem();
  FixedStep();
  player().transform().SetPosition({30, 0, 0});
  FixedStep();
  player().transform().SetPosition({0, 0, 0});
  FixedStep();
  // A second payment would make this 10, as it does for a value gate entered twice.
  EXPECT_EQ(gm().gemCount, 5);
  EXPECT_EQ(AudioSource::PlayCount("money"), 1);
}

// From 5 at level 1 the trap leaves -5; the next step drops a level and gives back 20, hence 15.
// At level 0 no level can be given up, so -10 stays.
struct TrapCase {
  const char* name;
  int level, balance, balanceAfterEntry, levelAfterStep, balanceAfterStep;
};
void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }

class TrapTest : public PropsTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapTest, TrapTakesTenAndStays) {
  const TrapCase& c = GetParam();
  Load();
  line().currentCardLevel = c.level;
  gm().gemCount = c.balance;
  Trap& trap = MakeTrap();
  FixedStep();
  EXPECT_EQ(gm().gemCount, c.balanceAfterEntry);
  FixedStep();
  EXPECT_EQ(level(), c.levelAfterStep);
  EXPECT_EQ(gm().gemCount, c.balanceAfterStep);
  EXPECT_TRUE(trap.gameObject().activeSelf());
}
INSTANTIATE_TEST_SUITE_P(Levels, TrapTest,
                         ::testing::Values(TrapCase{"DropsALevel", 1, 5, -5, 0, 15},
                                           TrapCase{"AtLevelZeroOnlyTheBalance", 0, 0, -10, 0, -10}),
                         [](const ::testing::TestParamInfo<TrapCase>& p) { return p.param.name; });

// The button lies under the runner and its trap far off, so the first step can only press the
// button. An armed trap would later take the balance to -10 and play "down".
TEST_F(PropsTest, TrapButtonDisarmsItsTrap) {
  Load();
  Trap& trap = MakeTrap(kFarAway);
  TrapBtn& btn = MakeTrapBtn({0, 0, 0}, trap.gameObject());
  FixedStep();
  EXPECT_FALSE(trap.gameObject().activeSelf());
  EXPECT_FALSE(btn.gameObject().activeSelf());
  // The runner reaches the trap's place: nothing is there any more.
  player().transform().SetPosition(kFarAway);
  FixedStep();
  FixedStep();
  EXPECT_EQ(gm().gemCount, 0);
  EXPECT_EQ(AudioSource::PlayCount("down"), 0);
}

TEST_F(PropsTest, JumpSetsBothFlagsForATenthOfASecond) {
  Load();
  MakeJump();
  FixedStep();
  const double t0 = Now();
  // At half speed a tenth of a second of game time would last 0.2 s in real time, so a flag
  // already off at 0.13 s proves the real-time clock is used.
  Time::timeScale = 0.5f;
  EXPECT_TRUE(Flag("Jump"));
  EXPECT_TRUE(PadFlag());
  EXPECT_EQ(Haptics::count(), 1u);
  EXPECT_EQ(AudioSource::playCount(), 0);
  RunUntil(t0, 0.07);
  EXPECT_TRUE(Flag("Jump"));
  RunUntil(t0, 0.13);
  EXPECT_FALSE(Flag("Jump"));
  EXPECT_FALSE(PadFlag());
  EXPECT_EQ(gm().gemCount, 0);
}

// Another collider under the runner (so a missing tag test would still find the Player) passes
// through every kind of prop without effect.
TEST_F(PropsTest, BodyWithoutPlayerTagHasNoEffect) {
  Load();
  const Vector3 at = kIntruderPos;
  ValueGate(true, 30, at);
  ValueGate(false, 30, at);
  RewardGate(at);
  MakeGem(at);
  MakeTrap(at);
  Trap& armed = MakeTrap(kFarAway, "ArmedTrap");
  MakeTrapBtn(at, armed.gameObject());
  MakeJump(at);
  MakeFinish(at);
  FixedStep();
  EXPECT_EQ(Physics::triggerEnterCount(), 8u);  // the intruder did enter all eight
  // These flags are read right after the entry, since one that had been set would be off again
  // after 0.1 s.
  EXPECT_FALSE(Flag("Evolution"));
  EXPECT_FALSE(Flag("Jump"));
  EXPECT_FALSE(PadFlag());
  // The wait outlasts the finish's three-second delay, so a result screen wrongly scheduled would
  // be open by now. Haptic and sound counts add up over the whole wait.
  RunUntil(Now(), 3.5);
  EXPECT_EQ(gm().gemCount, 0);
  EXPECT_EQ(level(), 0);
  EXPECT_FALSE(gm().isActualImage);
  EXPECT_EQ(Haptics::count(), 0u);
  EXPECT_EQ(AudioSource::playCount(), 0);
  for (const char* p : {"GoodParticle", "BadParticle", "Confetti0"}) EXPECT_FALSE(Active(p)) << p;
  EXPECT_TRUE(Obj("GemMesh").GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(Active("ArmedTrap"));
  EXPECT_TRUE(Active("TrapBtn"));
  EXPECT_TRUE(player().IsStart);
  EXPECT_FALSE(Flag("Final"));
  EXPECT_FALSE(Active("EngindUI"));
  EXPECT_FALSE(Active("EndingUITwo"));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cr::test
