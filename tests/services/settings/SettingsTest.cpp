#include "services/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

TEST_F(SettingsTest, TheShippedFileReadsCleanlyAndMatchesTheBuiltInDefaults) {
  std::string error;
  ASSERT_TRUE(Settings::Load(Settings::DefaultPath(), error)) << error;
  const Settings& s = Settings::Get();
  const Settings d = Settings::Defaults();
  EXPECT_TRUE(SameIds(s.ads.android, d.ads.android));
  EXPECT_TRUE(SameIds(s.ads.ios, d.ads.ios));
  EXPECT_TRUE(SameIds(s.ads.test, d.ads.test));
  EXPECT_EQ(s.ads.rewardedInterstitialKeyword, d.ads.rewardedInterstitialKeyword);
  EXPECT_EQ(s.ads.android.rewardedInterstitial, s.ads.test.rewardedInterstitial)
      << "the production rewarded-interstitial unit is the test unit";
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
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace cr
