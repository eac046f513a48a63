#include "app/Features.h"

#include "app/StagesReport.h"
#include "app/autopilot/Autopilot.h"
#include "app/window/WindowFeatures.h"
#include "engine/scene/Application.h"

namespace cr {

void InstallAdsFeature(Features& f);  // app/AdsFeature.cpp

Features& GetFeatures() {
  static Features features;
  return features;
}

void InstallFeatures() {
  Features& f = GetFeatures();
  f = Features{};
  f.setNetwork = [](bool reachable) {
    Application::SetInternetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : NetworkReachability::NotReachable);
  };
  // Each module adds one line below: its own install function, taking `f`.
  InstallWindowFeatures(f);
  InstallAdsFeature(f);
  Autopilot::Install(f);
  InstallStagesReport(f);  // wraps startServices / stopServices: keep it after the modules that set them
}

}  // namespace cr
