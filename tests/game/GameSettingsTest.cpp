/*
 * Checks that the game's settings are usable both when the shipped file loads and when no file is
 * found. Both tests end in the same set of checks on Settings::Get, so the defaults are held to
 * the same standard as the file. Settings is shared state, which the fixture prepares and puts
 * back around each test.
 */
#include "game/GameSettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Debug.h"
#include "game/platform/StoreReview.h"

namespace cr {
namespace {

struct GameSettingsTest : ::testing::Test {
  void SetUp() override {
    Debug::SetEcho(false);
    Settings::Reset();
    Settings::SetDefaults(GameSettingsDefaults());
  }
  void TearDown() override {
    // Without this, later tests in the same process would inherit the game's defaults.
    Settings::SetDefaults(Settings::BuiltIn());
    Settings::Reset();
  }
};

// Every format has a unit of its own to load from.
void ExpectEveryFormatHasAUnit(const AdUnitIds& ids, const char* set) {
  SCOPED_TRACE(set);
  // A set drops duplicates, so a shared unit leaves fewer than five. One empty id would still
  // count as distinct, hence the separate check for it.
  const std::set<std::string> distinct{ids.banner, ids.appOpen, ids.interstitial, ids.rewarded,
                                       ids.rewardedInterstitial};
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(distinct.count(""), 0u);
}

// What the game needs of its settings, with the shipped file and without it.
void ExpectAWorkingGame(const Settings& s) {
  ExpectEveryFormatHasAUnit(s.ads.android, "android");
  ExpectEveryFormatHasAUnit(s.ads.ios, "ios");
  ExpectEveryFormatHasAUnit(s.ads.test, "test");
  EXPECT_NE(s.ads.android.interstitial, s.ads.test.interstitial) << "production units are not the test units";
  EXPECT_EQ(s.ads.android.rewardedInterstitial, s.ads.test.rewardedInterstitial)
      << "the production rewarded-interstitial unit is the test unit";
  EXPECT_FALSE(s.ads.rewardedInterstitialKeyword.empty());
  EXPECT_TRUE(StoreReview::StorePage(s.storeUrl, "com.cardrunner.game").has_value()) << "a store the review can open: " << s.storeUrl;
}

TEST_F(GameSettingsTest, TheShippedFileReadsCleanlyAndGivesAWorkingGame) {
  std::string error;
  ASSERT_TRUE(Settings::Load(Settings::DefaultPath(), error)) << error;
  // Load can succeed and still leave a message, so this is checked apart from the result.
  EXPECT_EQ(error, "");
  ExpectAWorkingGame(Settings::Get());
}

TEST_F(GameSettingsTest, WithoutTheFileTheGamesDefaultsStillGiveAWorkingGame) {
  std::string error;
  EXPECT_FALSE(Settings::Load(::testing::TempDir() + "/cr_no_settings.json", error));
  ExpectAWorkingGame(Settings::Get());
}

}  // namespace
}  // namespace cr
