#pragma once
// Plain values that pass between the game's ad manager and an advertising service: the formats,
// requests, errors, paid values, rewards and response information. All copyable and safe to hand
// from one thread to another.
#include <cstdint>
#include <set>
#include <string>

namespace cr {

enum class AdFormat { AppOpen, Banner, Interstitial, Rewarded, RewardedInterstitial };

// Lower-case name as scripts and settings spell it ("appopen", "rewardedinterstitial").
const char* AdFormatName(AdFormat format);

// What is asked for with one load. A new request is empty; the rewarded interstitial adds a keyword.
struct AdRequest {
  std::set<std::string> keywords;
};

// Why a load failed or an ad could not open.
struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "cr.ads";
  // "Code: 3, Message: No fill., Domain: cr.ads"
  std::string ToString() const;
};

// Revenue of one impression, in micros of `currencyCode`.
struct AdValue {
  std::int64_t value = 0;
  std::string currencyCode;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

// Who served a loaded ad; the manager only logs its text form.
struct AdResponseInfo {
  std::string responseId;
  std::string adapter;
  std::string ToString() const;
};

// The service's standard phone banner is 320x50.
struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return AdSize{}; }
};

enum class AdPosition { Top, Bottom };

}  // namespace cr
