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

void Ads::SetService(std::shared_ptr<AdService> service) {
  if (auto* sim = simulated(); sim && Slot() != service) sim->Stop();
  Slot() = std::move(service);
}

SimulatedAdNetwork* Ads::simulated() { return dynamic_cast<SimulatedAdNetwork*>(Slot().get()); }

void Ads::Reset() { SetService(nullptr); }

}  // namespace cr
