#pragma once
// Templates the ad manager copies by name from Resources: "AD_LoadFailed", the panel shown for two
// seconds when a rewarded ad is asked for and none is ready. Built at every launch (Engine::Reset
// drops templates); BuildLoadingScene calls it.
namespace cr {

void BuildAdTemplates();

}  // namespace cr
