#include "services/ads/Ads.h"

#include "services/ads/SimulatedAdNetwork.h"

namespace cr {
namespace {
std::shared_ptr<AdService>& Slot() {
  static std::shared_ptr<AdService> service;
  return service;
}
}  // namespace

AdService& Ads::service() {
  auto& slot = Slot();
  if (!slot) slot = std::make_shared<SimulatedAdNetwork>();
  return *slot;
}

void Ads::SetService(std::shared_ptr<AdService> service) { Slot() = std::move(service); }

SimulatedAdNetwork* Ads::simulated() { return dynamic_cast<SimulatedAdNetwork*>(Slot().get()); }

void Ads::Reset() {
  // Nothing may answer into a world that is being torn down, even if someone still holds the network.
  if (SimulatedAdNetwork* sim = simulated()) sim->Stop();
  Slot().reset();
}

}  // namespace cr
