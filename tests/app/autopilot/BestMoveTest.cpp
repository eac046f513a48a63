// The bot's choice of a sideways move: every candidate move from -36 to 36 in steps of 0.5 scores
// what staying is worth plus what each thing in reach adds, and the pick goes candidate by candidate
// from the left. The moves expected are exact, bit for bit: the game plays from them.
#include "app/autopilot/Autopilot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace cr::test {
namespace {

using Seen = Autopilot::Seen;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(BestMoveTest, PicksTheMoveOnAwkwardViews) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<Seen> seen;
    float expected;
  };
  const std::vector<Case> cases = {
      {"nothing seen: stay", {}, 0.0f},
      {"a gem to the right", {{5, 10, 5, 1.25f}}, 5.0f},
      {"a gem at the right edge", {{36, 10, 5, 1.25f}}, 36.0f},
      {"a gem beyond the edge, still in reach of the last move", {{37, 10, 5, 1.25f}}, 36.0f},
      {"a gem far beyond the edge: stay", {{60, 10, 5, 1.25f}}, 0.0f},
      {"a trap in the middle: the nearer clear side, the left on a tie", {{0, 10, -15, 4}}, -5.5f},
      {"a trap a little right: clear to the left", {{0.75f, 20, -15, 4}}, -4.5f},
      {"two equal gems either side: the left one", {{-6, 10, 5, 1.25f}, {6, 10, 5, 1.25f}}, -6.0f},
      {"a gem and a plus gate that tie within 1e-4", {{-10, 0, 4, 2}, {10, 0, 4, 2}}, -10.0f},
      {"a bad gate over a gem: clear of both, on the nearer side", {{3, 5, 5, 1.25f}, {3, 5, -15, 8.25f}}, -6.5f},
      {"a gem behind pushes, one far ahead still pulls", {{4, -30, 5, 1.25f}, {-4, 500, 5, 1.25f}}, -4.0f},
      {"zero value: counts as bad, adds nothing", {{8, 10, 0, 1.25f}}, 0.0f},
      {"negative zero value", {{8, 10, -0.0f, 1.25f}}, 0.0f},
      {"no reach at all", {{8, 10, 5, -1.2f}}, 0.0f},
      {"a thing whose worth is not a number", {{8, 10, nan, 1.25f}, {-3, 10, 5, 1.25f}}, -3.0f},
      {"an endless pull: the first candidate it reaches", {{-20, 10, inf, 1.25f}}, -22.0f},
      {"an endless push everywhere", {{0, 10, -inf, 100}}, 0.0f},
      {"a push far wider than the track", {{0, 10, -15, 2e5f}}, 0.0f},
      {"a pull far wider than the track, its middle far to the left", {{-1.5e5f, 10, 5, 1.5e5f}}, 0.0f},
      {"a trap at an offset that is not a number: everywhere, so stay", {{nan, 10, -15, 4}}, 0.0f},
      {"a gem at the float's far end", {{3e38f, 10, 5, 1.25f}, {-inf, 10, 5, inf}}, 0.0f},
      {"a trap whose reach ends exactly at staying", {{1.2f, 10, -15, 0}}, 0.0f},
      {"within 1e-4 of the best, the smaller move wins", {{-10, 0, 4, 2}, {9.5f, 0, 3.98995f, 2}}, 9.5f},
  };
  for (const Case& c : cases) {
    const float got = Autopilot::BestMove(c.seen);
    EXPECT_EQ(Bits(got), Bits(c.expected)) << c.what << ": " << got;
  }
}

TEST(BestMoveTest, TheKeptMoveIsWorkedOutAgainForAnyChangeInTheView) {
  // Each view differs from the one before in one thing only, and moves the pick.
  const Seen gem{5, 10, 5, 1.25f}, trap{0, 10, -15, 4};
  const std::vector<std::vector<Seen>> views = {
      {gem},
      {gem},                        // the same again: kept
      {{-5, 10, 5, 1.25f}},         // moved sideways
      {gem},                        // back
      {gem, {-20, 5, 5, 1.25f}},    // one more, nearer
      {gem, {-20, 50, 5, 1.25f}},   // the last one farther away
      {gem, {-20, 50, 50, 1.25f}},  // the last one worth more
      {},                           // none
      {trap},
      {trap, gem},
  };
  Autopilot::MoveMemo memo;
  float before = std::numeric_limits<float>::quiet_NaN();
  for (std::size_t i = 0; i < views.size(); ++i) {
    const float fresh = Autopilot::BestMove(views[i]);
    EXPECT_EQ(Bits(memo.BestMove(views[i])), Bits(fresh)) << "view " << i;
    if (i != 1) {
      EXPECT_NE(fresh, before) << "view " << i << " does not move the pick: a poor check";
    }
    before = fresh;
  }
}

}  // namespace
}  // namespace cr::test
