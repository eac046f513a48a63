#pragma once
// A banner view as a service hands it out: made once for a unit id, size and position, then loaded
// with a request, shown, hidden and finally destroyed. Events as for FullScreenAd: settable from any
// thread, called on the service's answering thread.
#include <functional>

#include "services/ads/AdTypes.h"

namespace cr {

struct BannerViewEvents {
  std::function<void()> loaded;
  std::function<void(const AdError&)> loadFailed;
  std::function<void(const AdValue&)> paid;
  std::function<void()> impressionRecorded;
  std::function<void()> clicked;
  std::function<void()> fullScreenContentOpened;
  std::function<void()> fullScreenContentClosed;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual bool visible() const = 0;
  virtual AdResponseInfo GetResponseInfo() const = 0;
  virtual void SetEvents(BannerViewEvents events) = 0;
};

}  // namespace cr
