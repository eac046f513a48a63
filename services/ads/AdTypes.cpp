/*
 * Turns ad formats, errors and response information into the text used in logs and settings.
 */
#include "services/ads/AdTypes.h"

#include <fmt/format.h>

namespace cr {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen: return "appopen";
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedinterstitial";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; the switch names the
  // five formats.
  return "unknown";
}

std::string AdError::ToString() const {
  return fmt::format("Code: {}, Message: {}, Domain: {}", code, message, domain);
}

std::string AdResponseInfo::ToString() const {
  return fmt::format("Response ID: {}, Adapter: {}", responseId, adapter);
}

}  // namespace cr
