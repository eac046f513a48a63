// The simulated ad network's hooks for the front-ends: a fresh network at every launch, its clock
// pumped every tick (also while the application is paused), and `ads FORMAT OUTCOME,...` / --ads
// applied to it. Installed with one line in InstallFeatures().
#include <memory>
#include <string>
#include <vector>

#include "app/Features.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace cr {

void InstallAdsFeature(Features& f) {
  // Other modules may have set these already: keep theirs and add ours.
  auto start = f.startServices;
  f.startServices = [start](const LaunchOptions& options) {
    if (start) start(options);
    Ads::Reset();
    Ads::SetService(std::make_shared<SimulatedAdNetwork>());
  };
  auto stop = f.stopServices;
  f.stopServices = [stop] {
    Ads::Reset();  // the worker is joined before the world it answers into goes
    if (stop) stop();
  };
  auto pump = f.pumpServices;
  f.pumpServices = [pump](double seconds) {
    if (pump) pump(seconds);
    if (SimulatedAdNetwork* net = Ads::simulated()) net->Advance(seconds);
  };
  f.configureAds = [](const std::string& format, const std::vector<std::string>& outcomes, std::string& error) {
    // Before the first launch there is no network yet: settle the setting on the default one, so a
    // bad setting is reported at once (the launcher applies every setting again after startServices).
    Ads::service();
    SimulatedAdNetwork* net = Ads::simulated();
    if (!net) {
      error = "the installed ad service is not the simulated network";
      return false;
    }
    return net->Configure(format, outcomes, error);
  };
}

}  // namespace cr
