#include "game/GameSettings.h"

#include <string>

namespace cr {

Settings GameSettingsDefaults() {
  Settings s = Settings::BuiltIn();  // the ad service's test units
  // The production rewarded-interstitial unit is the service's test unit.
  const std::string rewardedInterstitial = s.ads.test.rewardedInterstitial;
  s.ads.android = {"sim-pub-7316524084/android-banner", "sim-pub-7316524084/android-appopen",
                   "sim-pub-7316524084/android-interstitial", "sim-pub-7316524084/android-rewarded",
                   rewardedInterstitial};
  s.ads.ios = {"sim-pub-7316524084/ios-banner", "sim-pub-7316524084/ios-appopen", "sim-pub-7316524084/ios-interstitial",
               "sim-pub-7316524084/ios-rewarded", rewardedInterstitial};
  s.ads.rewardedInterstitialKeyword = "cardrunner-game";
  s.storeUrl = "https://store.example";
  return s;
}

}  // namespace cr
