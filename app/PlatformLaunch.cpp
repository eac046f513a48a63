#include "app/PlatformLaunch.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/Application.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/analytics/SimulatedAnalytics.h"
#include "services/consent/SimulatedConsent.h"
#include "services/network/Reachability.h"
#include "services/review/SimulatedReview.h"
#include "services/save/SaveStore.h"
#include "services/social/SimulatedSocial.h"

namespace cr {

void PublishReachability() {
  Application::SetInternetReachability(Reachability::reachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                  : NetworkReachability::NotReachable);
}

void StartPlatformServices() {
  PlatformServices::Reset();
  SaveStore& store = Services::save();
  // Analytics files live in the data folder beside the store, named after it; a store in memory
  // keeps them in memory too.
  std::string events, token;
  if (store.Path() != ":memory:") {
    const std::filesystem::path save(store.Path());
    const std::string stem = save.stem().string();
    events = (save.parent_path() / (stem + "-analytics.jsonl")).string();
    token = (save.parent_path() / (stem + "-push-token")).string();
  }
  auto consent = std::make_shared<SimulatedConsent>(&store);
  // As a phone in the region whose law asks for consent; scripts start elsewhere unless they say so.
  consent->SetRegion(ConsentRegion::Eea);
  PlatformServices::SetConsent(consent);
  PlatformServices::SetReview(std::make_shared<SimulatedReview>(&store));
  PlatformServices::SetAnalytics(std::make_shared<SimulatedAnalytics>(events, token));
  PlatformServices::SetSocial(std::make_shared<SimulatedSocial>());
}

void StopPlatformServices() {
  PlatformServices::Reset();
  Reachability::StopWatcher();
}

}  // namespace cr
