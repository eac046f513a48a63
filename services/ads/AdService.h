#pragma once
// The advertising service as the game's ad manager uses it. Answers (initialisation, load
// completions, ad events) come later and may come on a thread other than the caller's; the caller
// hands anything that touches the game over to the main thread itself.
//
// Calls are made from the main thread. Ads::service() yields the service the front-end installed.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/AdTypes.h"
#include "services/ads/BannerView.h"
#include "services/ads/FullScreenAd.h"

namespace cr {

class AdService {
 public:
  // Exactly one of `ad` and `error` is set... unless the service failed without saying why: then
  // both are empty.
  using LoadCompletion = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

  virtual ~AdService() = default;
  // Starts the service; `onComplete` is called once when it is ready.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // One load of a full-screen format (not Banner) for `unitId`.
  virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                    LoadCompletion onComplete) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) = 0;
};

}  // namespace cr
