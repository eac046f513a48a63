#include "services/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Debug.h"

namespace cr {
namespace {

struct SettingsTest : ::testing::Test {
  void SetUp() override {
    Debug::SetEcho(false);
    Settings::Reset();
  }
  void TearDown() override { Settings::Reset(); }
};

bool SameIds(const AdUnitIds& a, const AdUnitIds& b) {
  return a.banner == b.banner && a.appOpen == b.appOpen && a.interstitial == b.interstitial &&
         a.rewarded == b.rewarded && a.rewardedInterstitial == b.rewardedInterstitial;
}

// Every format has a unit of its own to load from.
void ExpectEveryFormatHasAUnit(const AdUnitIds& ids, const char* set) {
  SCOPED_TRACE(set);
  const std::set<std::string> distinct{ids.banner, ids.appOpen, ids.interstitial, ids.rewarded,
                                       ids.rewardedInterstitial};
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(distinct.count(""), 0u);
}

TEST_F(SettingsTest, TheShippedFileReadsCleanlyAndGivesEveryFormatAUnit) {
  std::string error;
  ASSERT_TRUE(Settings::Load(Settings::DefaultPath(), error)) << error;
  EXPECT_EQ(error, "");
  const Settings& s = Settings::Get();
  ExpectEveryFormatHasAUnit(s.ads.android, "android");
  ExpectEveryFormatHasAUnit(s.ads.ios, "ios");
  ExpectEveryFormatHasAUnit(s.ads.test, "test");
  EXPECT_NE(s.ads.android.interstitial, s.ads.test.interstitial) << "production units are not the test units";
  EXPECT_EQ(s.ads.android.rewardedInterstitial, s.ads.test.rewardedInterstitial)
      << "the production rewarded-interstitial unit is the test unit";
  EXPECT_FALSE(s.ads.rewardedInterstitialKeyword.empty());
  EXPECT_FALSE(s.storeUrl.empty());
}

TEST_F(SettingsTest, MissingAndMistypedValuesKeepTheirDefaults) {
  std::string error;
  const Settings s = Settings::FromJsonText(
      R"({"ads": {"android": {"rewarded": "mine/rewarded", "banner": 7}, "rewardedInterstitialKeyword": "kw"}})",
      error);
  EXPECT_EQ(s.ads.android.rewarded, "mine/rewarded");
  EXPECT_EQ(s.ads.android.banner, Settings::Defaults().ads.android.banner);
  EXPECT_EQ(s.ads.rewardedInterstitialKeyword, "kw");
  EXPECT_NE(error.find("ads.android.banner"), std::string::npos) << error;
}

TEST_F(SettingsTest, AFileThatIsNotJsonOrNotThereGivesTheDefaultsAndSaysSo) {
  const std::string path = ::testing::TempDir() + "/cr_settings_bad.json";
  {
    std::ofstream out(path);
    out << "{ not json";
  }
  for (const std::string& p : {path, path + ".missing"}) {
    std::string error;
    EXPECT_FALSE(Settings::Load(p, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(SameIds(Settings::Get().ads.test, Settings::Defaults().ads.test));
    // Without the file the game still has a unit for every format.
    ExpectEveryFormatHasAUnit(Settings::Get().ads.android, "android");
    ExpectEveryFormatHasAUnit(Settings::Get().ads.test, "test");
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace cr
