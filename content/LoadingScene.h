#pragma once
// Builds the loading scene (build index 0): the ad manager's object (kept across every scene load)
// and the loading screen with its fade, progress bar, percentage and version, driven by
// LoadingManager, which hands over to "GameScene" (build index 1). Also builds the ad templates.
namespace cr {

void BuildLoadingScene();

}  // namespace cr
