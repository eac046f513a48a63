/*
 * Checks that Init reports through its callback only once time is advanced, and that Configure
 * refuses an unknown word.
 */
#include "services/social/SimulatedSocial.h"

#include <gtest/gtest.h>

namespace cr {
namespace {

TEST(SimulatedSocialTest, InitAnswersLaterAndSucceedsOrFailsAsConfigured) {
  for (const bool ok : {true, false}) {
    SimulatedSocial s;
    std::string error;
    ASSERT_TRUE(s.Configure(ok ? "ok" : "fail", error));
    bool done = false;
    s.Init([&] { done = true; });
    EXPECT_FALSE(done);
    s.Advance(0.3);
    EXPECT_TRUE(done);
    // The callback runs in both cases, so only IsInitialized tells success from failure.
    EXPECT_EQ(s.IsInitialized(), ok);
  }
  SimulatedSocial s;
  std::string error;
  EXPECT_FALSE(s.Configure("maybe", error));
}

}  // namespace
}  // namespace cr
