#include <gtest/gtest.h>

#include "PropsFixture.h"

namespace cr::test {
namespace {

// Every short feedback effect of a prop has one shape: flag "Evolution" on, a sound, a particle
// object on, a light haptic (not for traps); the flag off after 0.1 s and the particle off after
// 1 s, in real time (the test halves the time scale to tell the two apart).
struct EffectCase {
  const char* name;
  std::function<void()> make;
  const char* clip;
  const char* particle;
  bool haptic;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class EffectShapeTest : public PropsTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectShapeTest, FlagSoundParticleHapticThenOffInRealTime) {
  const EffectCase& c = GetParam();
  Load();
  c.make();
  FixedStep();
  const double t0 = Now();
  Time::timeScale = 0.5f;
  EXPECT_TRUE(Flag("Evolution"));
  EXPECT_EQ(LastClip(), c.clip);
  EXPECT_EQ(AudioSource::playCount(), 1);
  EXPECT_TRUE(Active(c.particle));
  EXPECT_TRUE(Obj(c.particle).GetComponent<ParticleSystem>()->isPlaying());
  EXPECT_EQ(Haptics::count(), c.haptic ? 1u : 0u);

  RunUntil(t0, 0.07);
  EXPECT_TRUE(Flag("Evolution"));
  RunUntil(t0, 0.13);
  EXPECT_FALSE(Flag("Evolution"));
  EXPECT_TRUE(Active(c.particle));
  RunUntil(t0, 0.97);
  EXPECT_TRUE(Active(c.particle));
  RunUntil(t0, 1.03);
  EXPECT_FALSE(Active(c.particle));
  EXPECT_EQ(Haptics::count(), c.haptic ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Props, EffectShapeTest,
    ::testing::Values(EffectCase{"PositiveGate", [] { PropsTest::ValueGate(true, 5); }, "money", "GoodParticle", true},
                      EffectCase{"NegativeGate", [] { PropsTest::ValueGate(false, 5); }, "down", "BadParticle", true},
                      EffectCase{"RewardGate", [] { PropsTest::RewardGate(); }, "money", "GoodParticle", true},
                      EffectCase{"Gem", [] { PropsTest::MakeGem(); }, "money", "GoodParticle", true},
                      EffectCase{"Trap", [] { PropsTest::MakeTrap(); }, "down", "BadParticle", false}),
    [](const ::testing::TestParamInfo<EffectCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace cr::test
