/*
 * Exercises the two kinds of gate: value gates, which add to or take from the gem balance, and
 * reward gates, which lift the card to level 3 and run a slideshow. A gate at the origin overlaps
 * the runner and is entered on the next fixed step. The balance changes in that step, and the
 * level follows in later ones, one level per step. Slideshow tests place the gate far away so that
 * the runner does not enter it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PropsFixture.h"

namespace cr::test {
namespace {

// A value gate entered at a balance and level; then the evolution step, one fixed step at a time.
struct ValueGateCase {
  bool positive;
  int points;
  int balance;
  int level;
  const char* label;
  int balanceAfterEntry;
  std::vector<std::pair<int, int>> levelAndBalancePerStep;
};
void PrintTo(const ValueGateCase& c, std::ostream* os) { *os << c.label; }

// A level costs 20 either way. +45 at level 0 goes 45, then 25 at level 1, then 5 at level 2, and
// rests there. -30 at level 2 goes to -10 at level 1, then 10 at level 0. At level 0 there is
// nothing to drop to, so -5 stays negative.
const std::vector<ValueGateCase> kValueGateCases{
    {true, 15, 10, 0, "+15", 25, {{1, 5}, {1, 5}}},
    {false, 30, 0, 2, "-30", -30, {{1, -10}, {0, 10}, {0, 10}}},
    {true, 45, 0, 0, "+45", 45, {{1, 25}, {2, 5}, {2, 5}}},
    {false, 5, 0, 0, "-5", -5, {{0, -5}}},
};

class ValueGateTest : public PropsTest, public ::testing::WithParamInterface<ValueGateCase> {};

TEST_P(ValueGateTest, ValueGateChangesTheBalanceAndTheEvolutionStepFollows) {
  const ValueGateCase& c = GetParam();
  Load();
  gm().gemCount = c.balance;
  line().currentCardLevel = c.level;
  Gate& gate = ValueGate(c.positive, c.points);
  FixedStep();
  EXPECT_EQ(Obj("Label").GetComponent<TextMesh>()->text, c.label);
  // The fixture leaves this field unset, so the gate has to find the label among its children by
  // itself.
  EXPECT_EQ(gate.text.get(), Obj("Label").GetComponent<TextMesh>());
  EXPECT_EQ(gm().gemCount, c.balanceAfterEntry);
  EXPECT_EQ(level(), c.level);
  for (const auto& [lv, balance] : c.levelAndBalancePerStep) {
    FixedStep();
    EXPECT_EQ(level(), lv);
    EXPECT_EQ(gm().gemCount, balance);
  }
}
INSTANTIATE_TEST_SUITE_P(Values, ValueGateTest, ::testing::ValuesIn(kValueGateCases),
                         [](const ::testing::TestParamInfo<ValueGateCase>& p) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the sign is spelt out instead of using the label.
                           return std::string(p.param.positive ? "Plus" : "Minus") + std::to_string(p.param.points) +
                                  "AtLevel" + std::to_string(p.param.level);
                         });

// Moving to x = 30 leaves the gate's box, so coming back is a second entry and pays 5 again. The
// total of 10 stays below 20, so no evolution step uses it up.
TEST_F(PropsTest, ValueGateCountsEveryEntry) {
  Load();
  ValueGate(true, 5);
  FixedStep();
  player().transform().SetPosition({30, 0, 0});
  FixedStep();
  player().transform().SetPosition({0, 0, 0});
  FixedStep();
  EXPECT_EQ(gm().gemCount, 10);
}

TEST_F(PropsTest, RewardGateAtStageZeroLiftsTheCardToEpicWithoutAnAd) {
  Load();
  Gate& gate = RewardGate();
  FixedStep();
  EXPECT_FALSE(gate.GetComponent<Animator>()->enabled());
  EXPECT_TRUE(gm().isActualImage);
  EXPECT_EQ(level(), 3);
  EXPECT_EQ(CardPicture().texture, LineTex(3));
  EXPECT_TRUE(FramePicture().enabled());
  EXPECT_EQ(FramePicture().texture, FrameTex(3));
  EXPECT_TRUE(Flag("Evolution"));
  EXPECT_EQ(LastClip(), "money");
  EXPECT_TRUE(Active("GoodParticle"));
  EXPECT_EQ(Haptics::count(), 1u);

  // Frozen for the rest of the run: gates still move the balance, the level stays.
  ValueGate(true, 45, {0, 0, 0});
  FixedStep();
  EXPECT_EQ(gm().gemCount, 45);
  // Unfrozen, 45 would be worth two levels within these steps and leave 5.
  for (int i = 0; i < 3; ++i) FixedStep();
  EXPECT_EQ(level(), 3);
  EXPECT_EQ(gm().gemCount, 45);
}

// Slides change every 0.5 s in list order, on the parent's picture at stage 0 and on the gate's
// own one later; the picture the scene gave stays until the first change.
struct SlideshowCase {
  int stage;
  const char* shows;
  const char* staysPut;
};
void PrintTo(const SlideshowCase& c, std::ostream* os) { *os << "stage " << c.stage; }

class SlideshowTest : public PropsTest, public ::testing::WithParamInterface<SlideshowCase> {};

TEST_P(SlideshowTest, RewardGateSlideshowCyclesEveryInterval) {
  const SlideshowCase& c = GetParam();
  stage = c.stage;
  Load();
  RewardGate(kFarAway);
  const double t0 = Now();
  std::vector<std::string> seen;
  // The samples fall midway between changes due at 0.5, 1.0, 1.5 s and so on, which leaves a
  // quarter second of slack on both sides. The fifth sample shows the wrap from slide2 back to
  // slide0.
  for (double at : {0.25, 0.75, 1.25, 1.75, 2.25, 2.75}) {
    RunUntil(t0, at);
    seen.push_back(Picture(c.shows));
    EXPECT_EQ(Picture(c.staysPut), "given");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"given", "slide0", "slide1", "slide2", "slide0", "slide1"}));
}
INSTANTIATE_TEST_SUITE_P(Stages, SlideshowTest,
                         ::testing::Values(SlideshowCase{0, "ParentPicture", "GatePicture"},
                                           SlideshowCase{3, "GatePicture", "ParentPicture"}),
                         [](const ::testing::TestParamInfo<SlideshowCase>& p) {
                           return p.param.stage == 0 ? "StageZeroOnTheHolder" : "LaterOnTheGate";
                         });

// The list is emptied before a frame runs with the gate in place. Two seconds cover several
// intervals, and an exception thrown by the slideshow would appear among the error lines.
TEST_F(PropsTest, RewardGateWithoutSlidesKeepsItsPicture) {
  Load();
  RewardGate(kFarAway).actualImages.clear();
  RunUntil(Now(), 2.0);
  EXPECT_EQ(Picture("ParentPicture"), "given");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cr::test
