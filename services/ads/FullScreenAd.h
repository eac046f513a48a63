#pragma once
// One loaded full-screen ad (app open, interstitial, rewarded, rewarded interstitial) as a service
// hands it out. The holder owns it through a shared_ptr and calls Destroy() when done with it.
//
// Event handlers may be set at any time from any thread; the service calls them on the thread it
// answers on (possibly not the main thread), one at a time. A handler that is not set is skipped.
#include <functional>
#include <string>

#include "services/ads/AdTypes.h"

namespace cr {

struct FullScreenAdEvents {
  std::function<void(const AdValue&)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenContentOpened;
  std::function<void()> fullScreenContentClosed;
  std::function<void(const AdError&)> fullScreenContentFailed;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual AdFormat format() const = 0;
  // Loaded, not yet shown, not destroyed and not expired.
  virtual bool CanShowAd() const = 0;
  // Opens the ad. `onReward` is called when the player has earned the reward (rewarded kinds only;
  // the other formats never call it). Showing an ad that cannot be shown reports
  // fullScreenContentFailed.
  virtual void Show(std::function<void(const AdReward&)> onReward = {}) = 0;
  // The ad can no longer be shown and reports nothing more.
  virtual void Destroy() = 0;
  virtual AdResponseInfo GetResponseInfo() const = 0;
  virtual void SetEvents(FullScreenAdEvents events) = 0;
  // What the game gives for watching, said on the ad's own screen (set before Show; an ad that has
  // no place for it ignores it).
  virtual void SetRewardText(std::string text) { (void)text; }
  virtual std::string rewardText() const { return {}; }
};

}  // namespace cr
