#include "game/flow/LoadingManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "game/ads/ADMob.h"

namespace cr {
namespace {

constexpr float kHeldProgress = 0.9f;  // a held-back background load stops here
constexpr float kFadeSpeed = 3;        // a fade takes a third of a second

std::string Percent(float fraction) { return fmt::format("{:.1f}%", fraction * 100); }

// An app-open ad worth waiting for: one may still load, and the device is online.
bool AppOpenAdComing(const ADMob* ads) {
  return ads && ads->IsAppOpenAdComing() && Application::internetReachability() != NetworkReachability::NotReachable;
}

}  // namespace

void LoadingManager::Start() {
  // The handler outlives this screen: the loading scene's objects are gone by the time the next
  // scene reports itself loaded. So it holds its own token and drops it once it has run.
  auto token = std::make_shared<Subscription>();
  *token = SceneManager::sceneLoaded().Subscribe([token](Scene& scene, LoadSceneMode mode) {
    ShowAppOpenAd(scene, mode);
    token->Reset();
  });
  StartCoroutine(LoadSceneProcess());
  if (versionText) versionText->text = "Ver. " + Application::version();
}

void LoadingManager::ShowAppOpenAd(Scene&, LoadSceneMode) {
  if (ADMob* ads = ADMob::Instance()) ads->ShowAppOpenAd();
}

Routine LoadingManager::LoadSceneProcess() {
  if (progressBar) progressBar->SetValue(0);
  co_await StartCoroutine(Fade(true));

  op = SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex + 1);
  if (!op) co_return;
  op->allowSceneActivation = false;
  timer = 0;
  MaxTimer = 5;

  if (op->isDone) co_return;
  co_await NextFrame{};
  for (;;) {
    if (op->progress < kHeldProgress) {
      if (progressBar) progressBar->SetValue(op->progress);
      if (progressText) progressText->text = Percent(op->progress);
      if (statusText) statusText->text = "Loading the stage...";
    } else {
      timer += Time::unscaledDeltaTime;
      const float bar = std::clamp(kHeldProgress + 0.1f * timer, 0.0f, 1.0f);
      if (progressBar) progressBar->SetValue(bar);
      if (progressText) progressText->text = Percent(bar);
      const ADMob* ads = ADMob::Instance();
      const bool coming = AppOpenAdComing(ads);
      if (bar >= 1 && (timer > MaxTimer || (ads && ads->CanShowAppOpenAd()) || !coming)) {
        if (statusText) statusText->text = "Starting...";
        op->allowSceneActivation = true;
        co_return;
      }
      if (bar >= 1 && statusText)
        statusText->text = fmt::format("Getting an ad ready: the game starts in {} s at most",
                                       static_cast<int>(std::ceil(std::max(0.0f, MaxTimer - timer))));
    }
    if (op->isDone) co_return;
    co_await NextFrame{};
  }
}

Routine LoadingManager::Fade(bool isFadeIn) {
  float fadeTimer = 0;
  co_await NextFrame{};
  for (;;) {
    fadeTimer += Time::unscaledDeltaTime * kFadeSpeed;
    const float t = std::clamp(fadeTimer, 0.0f, 1.0f);
    if (canvasGroup) canvasGroup->alpha = isFadeIn ? t : 1 - t;
    if (fadeTimer > 1) {
      if (!isFadeIn) gameObject().SetActive(false);
      co_return;
    }
    co_await NextFrame{};
  }
}

}  // namespace cr
