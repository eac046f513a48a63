#pragma once
// The loading screen of the loading scene (build index 0): it fades in, loads the next scene in the
// build list ("GameScene") in the background with the bar and percentage following the load, fills
// the last tenth of the bar in one real-time second once the load holds at 0.9, and lets the next
// scene take over when the bar is full and either an app-open ad is ready or more than MaxTimer
// real-time seconds have passed since the load reached 0.9. Once the next scene has loaded it asks
// ADMob once to show the app-open ad. Real (unscaled) time throughout.
//
// The full bar waits only while an app-open ad can still come (ADMob::IsAppOpenAdComing): with ads
// not started (the privacy answer is still to come), offline, or the format given up, the next
// scene takes over as soon as the bar is full. `statusText` says what the screen is doing.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace cr {

class LoadingManager : public MonoBehaviour {
  CR_COMPONENT(LoadingManager)
  LoadingManager() = default;
  LoadingManager(const LoadingManager&) = default;

  Ref<CanvasGroup> canvasGroup;
  Ref<Slider> progressBar;
  Ref<Text> progressText;
  Ref<Text> versionText;
  Ref<Text> statusText;
  std::shared_ptr<AsyncOperation> op;

  // The loading sequence's own numbers (real-time seconds).
  float timer = 0;
  float MaxTimer = 5;

  void Start() override;
  Routine LoadSceneProcess();
  Routine Fade(bool isFadeIn);
  // Scene-loaded handler: the app-open ad, if one is loaded (neither argument is read).
  static void ShowAppOpenAd(Scene& scene, LoadSceneMode mode);

  static void DeclareFields(Fields<LoadingManager>& f) {
    CR_FIELD(f, canvasGroup);
    CR_FIELD(f, progressBar);
    CR_FIELD(f, progressText);
    CR_FIELD(f, versionText);
    CR_FIELD(f, statusText);
    CR_FIELD(f, timer);
    CR_FIELD(f, MaxTimer);
  }
};

}  // namespace cr
