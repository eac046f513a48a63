/*
 * Checks that settings fall back, value by value or as a whole, to defaults handed over
 * beforehand. The fixture installs those defaults through static calls, so they are shared state
 * that must be set before a test and put back after it. One test parses text into a returned
 * object; the other loads from disk and reads the outcome through Get.
 */
#include "services/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/Debug.h"

namespace cr {
namespace {

// The defaults a game hands over (its own values are the game's, not the services').
Settings Handed() {
  Settings s = Settings::BuiltIn();
  s.ads.android = {"game/banner", "game/appopen", "game/interstitial", "game/rewarded", "game/rewarded-interstitial"};
  s.ads.rewardedInterstitialKeyword = "game-keyword";
  s.storeUrl = "https://store.test";
  return s;
}

bool SameIds(const AdUnitIds& a, const AdUnitIds& b) {
  return a.banner == b.banner && a.appOpen == b.appOpen && a.interstitial == b.interstitial &&
         a.rewarded == b.rewarded && a.rewardedInterstitial == b.rewardedInterstitial;
}

struct SettingsTest : ::testing::Test {
  void SetUp() override {
    Debug::SetEcho(false);
    Settings::Reset();
    Settings::SetDefaults(Handed());
  }
  void TearDown() override {
    // The defaults outlive the fixture object, so without this a later test in the same process
    // could start with the game values.
    Settings::SetDefaults(Settings::BuiltIn());
    Settings::Reset();
  }
};

TEST_F(SettingsTest, MissingAndMistypedValuesKeepTheHandedDefaults) {
  std::string error;
  // The number 7 is not a string, so banner stays game/banner and the error names its path, while
  // the valid rewarded beside it is still taken.
  const Settings s = Settings::FromJsonText(
      R"({"ads": {"android": {"rewarded": "mine/rewarded", "banner": 7}, "rewardedInterstitialKeyword": "kw"}})",
      error);
  EXPECT_EQ(s.ads.android.rewarded, "mine/rewarded");
  EXPECT_EQ(s.ads.android.banner, "game/banner");
  EXPECT_EQ(s.ads.android.appOpen, "game/appopen");
  EXPECT_EQ(s.ads.rewardedInterstitialKeyword, "kw");
  EXPECT_EQ(s.storeUrl, "https://store.test");
  EXPECT_TRUE(SameIds(s.ads.test, Settings::BuiltIn().ads.test));
  EXPECT_NE(error.find("ads.android.banner"), std::string::npos) << error;
}

TEST_F(SettingsTest, AFileThatIsNotJsonOrNotThereGivesTheHandedDefaultsAndSaysSo) {
  const std::string path = ::testing::TempDir() + "/cr_settings_bad.json";
  {
    // The inner scope closes the stream, so the text is written out before Load opens the file.
    std::ofstream out(path);
    out << "{ not json";
  }
  for (const std::string& p : {path, path + ".missing"}) {
    SCOPED_TRACE(p);
    std::string error;
    EXPECT_FALSE(Settings::Load(p, error));
    EXPECT_FALSE(error.empty());
    const Settings& s = Settings::Get();
    EXPECT_TRUE(SameIds(s.ads.android, Handed().ads.android));
    EXPECT_TRUE(SameIds(s.ads.test, Handed().ads.test));
    EXPECT_EQ(s.ads.rewardedInterstitialKeyword, "game-keyword");
    EXPECT_EQ(s.storeUrl, "https://store.test");
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace cr
