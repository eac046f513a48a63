#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace cr {
namespace {

struct RandomTest : ::testing::Test {
  void SetUp() override { Random::Reset(); }
  void TearDown() override { Random::Reset(); }
  static std::vector<int> Ints(int n, int lo, int hi) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::Range(lo, hi));
    return v;
  }
};

TEST_F(RandomTest, SameSeedSameDrawsOnEveryPlatform) {
  // Pinned values: a change here changes every seeded replay and scenario.
  Random::InitState(42);
  EXPECT_EQ(Ints(6, 0, 1000), (std::vector<int>{83, 378, 680, 924, 991, 769}));
  Random::InitState(42);
  EXPECT_FLOAT_EQ(Random::Range(-5.0f, 5.0f), -4.16137028f);
  EXPECT_FLOAT_EQ(Random::Range(-5.0f, 5.0f), -1.21019793f);
  Random::InitState(7);
  const auto a = Ints(20, 0, 1 << 30);
  Random::InitState(8);
  EXPECT_NE(Ints(20, 0, 1 << 30), a);
}

TEST_F(RandomTest, RangesStayInsideTheirBounds) {
  Random::InitState(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int r = Random::Range(-2, 3);
    ASSERT_GE(r, -2);
    ASSERT_LT(r, 3);
    seen.insert(r);
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(4, 4), 4);  // empty range
  EXPECT_EQ(Random::Range(4, 1), 4);
  EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) < 2147483647, true);
}

TEST_F(RandomTest, ScriptedValuesComeFirstThenSeededDrawsGoOn) {
  Random::InitState(42);
  const auto unscripted = Ints(3, 0, 1000);
  Random::InitState(42);
  // Integers as they stand (clamped into the range), floats as fractions of their range.
  Random::Script({4, 9, -3, 0.5, 0.25, 1.0});
  EXPECT_EQ(Random::Range(0, 5), 4);
  EXPECT_EQ(Random::Range(0, 5), 4);  // 9 clamped to the last value
  EXPECT_EQ(Random::Range(0, 5), 0);  // -3 clamped to the first
  EXPECT_FLOAT_EQ(Random::Range(-5.0f, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(Random::value(), 0.25f);
  EXPECT_FLOAT_EQ(Random::Range(-1.0f, 1.0f), 1.0f);
  EXPECT_EQ(Random::scriptedLeft(), 0u);
  EXPECT_EQ(Ints(3, 0, 1000), unscripted);  // scripted draws did not use up the generator
}

}  // namespace
}  // namespace cr
