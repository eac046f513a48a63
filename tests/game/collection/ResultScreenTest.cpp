// The run result screens as the game scene builds them: the card the run reached in its level's
// frame, what the run paid, and the offer to complete the card only where it completes something.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/RawImage.h"
#include "game/collection/CollectionFixture.h"

namespace cr::test {
namespace {

struct ReachedCase {
  int level;
  const char* screen;
  const char* paid;
  bool completeOffered;
};
void PrintTo(const ReachedCase& c, std::ostream* os) { *os << "level " << c.level; }

struct ResultScreenTest : CollectionFixture, ::testing::WithParamInterface<ReachedCase> {};

TEST_P(ResultScreenTest, ShowsTheCardReachedWhatTheRunPaidAndCompletingOnlyBelowLevelTwo) {
  const ReachedCase& c = GetParam();
  stage = 2;
  StartCollection();
  cards().cardDBs[2].currentCardLevel = c.level;
  Show(c.screen);
  const std::string at = std::string(c.screen) + "/";
  EXPECT_EQ(Screen(c.screen).img->texture, LineTex(2, c.level));
  const RawImage& frame = *Obj(at + "frameImg").GetComponent<RawImage>();
  EXPECT_EQ(frame.enabled(), c.level > 0) << "a level-0 card has no frame";
  if (c.level > 0) {
    EXPECT_EQ(frame.texture, cards().frameTexture[static_cast<std::size_t>(c.level)]);
  }
  EXPECT_EQ(TextOf(at + "paidText"), c.paid);
  EXPECT_EQ(Active(at + "RequestEpicCard"), c.completeOffered);
  EXPECT_TRUE(Active(at + "restart"));
  EXPECT_TRUE(Active(at + "Continue"));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ResultScreenTest,
    ::testing::Values(ReachedCase{0, "EndingUITwo", "+1 \u2605", true},
                      ReachedCase{1, "EndingUITwo", "+1 \u2605  +1 \u2605\u2605", true},
                      ReachedCase{2, "EngindUI", "+1 \u2605  +1 \u2605\u2605  +1 \u2605\u2605\u2605", false},
                      ReachedCase{3, "EngindUI", "+1 \u2605  +1 \u2605\u2605  +1 \u2605\u2605\u2605  +1 EPIC", false}),
    [](const ::testing::TestParamInfo<ReachedCase>& p) { return "Level" + std::to_string(p.param.level); });

}  // namespace
}  // namespace cr::test
