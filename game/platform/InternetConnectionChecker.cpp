#include "game/platform/InternetConnectionChecker.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/ads/ADMob.h"
#include "game/runner/RunnerHolds.h"

namespace cr {
namespace {

// The alert takes the banner's strip at the bottom of the screen: the banner steps aside while the
// device is offline (it could not refresh anyway) and comes back with the network. One flag for
// the whole run, as the banner outlives the scenes and their watchers.
bool bannerStepsAside = false;

void BannerAside(bool aside) {
  if (aside == bannerStepsAside) return;
  ADMob* ads = ADMob::Instance();
  if (!ads) return;
  bannerStepsAside = aside;
  if (aside)
    ads->HideBanner();
  else
    ads->ShowBanner();
}

}  // namespace

void InternetConnectionChecker::Update() { CheckNetConnection(); }

void InternetConnectionChecker::OnDisable() { RunnerHolds::Give(holding_); }

void InternetConnectionChecker::CheckNetConnection() {
  const bool reachable = Application::internetReachability() != NetworkReachability::NotReachable;
  if (!reachable) {
    if (Engine::Get().activeScene().name == "GameScene") RunnerHolds::Take(holding_);  // read in place: every frame
    if (connectionAlert) connectionAlert->SetActive(true);
    BannerAside(true);
    return;
  }
  RunnerHolds::Give(holding_);
  if (connectionAlert) connectionAlert->SetActive(false);
  BannerAside(false);
}

}  // namespace cr
