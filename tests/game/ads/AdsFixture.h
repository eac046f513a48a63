#pragma once
// A boot scene with the ad manager on a simulated network that answers on the main thread after a
// short latency (tests change the formats before Launch()), the "AD_LoadFailed" template, and a
// second scene to switch to. Tick() is one pass of the front-end's loop: the network's clock, then
// one engine frame of 1/60 s (skipped by the engine while the application is paused).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/AdTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/GameSettings.h"
#include "game/ads/ADMob.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/settings/Settings.h"

namespace cr {

// Reaches the manager's private load and retry steps.
class ADMobTestAccess {
 public:
  static void LoadInterstitialAd(ADMob& m) { m.LoadInterstitialAd(); }
  static void LoadRewardedAd(ADMob& m) { m.LoadRewardedAd(); }
  static void LoadAppOpenAd(ADMob& m) { m.LoadAppOpenAd(); }
  static void LoadRewardedInterstitialAd(ADMob& m) { m.LoadRewardedInterstitialAd(); }
};

namespace test {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kLatency = 0.1;

inline const AdFormat kAllFormats[] = {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                       AdFormat::RewardedInterstitial};

struct AdsFixture : ::testing::Test {
  std::shared_ptr<SimulatedAdNetwork> net;
  ADMob* ads = nullptr;
  int drainAction = 0;

  void SetUp() override {
    Engine::Reset();
    drainAction =
        Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });  // as the launcher does
    Services::Reset();
    Random::Reset();
    Debug::SetEcho(false);
    Debug::Clear();
    MainThreadDispatcher::ResetForTests();
    Settings::Set(GameSettingsDefaults());
    ADMob::OnRewardAdComplete.Clear();
    ADMob::OnRewardedInterstitialAdComplete.Clear();
    ADMob::OnInterstitialAdComplete.Clear();
    net = std::make_shared<SimulatedAdNetwork>();
    net->SetInitialize(0, AnswerThread::Main);
    for (AdFormat f : kAllFormats) {
      SimulatedFormat cfg;
      cfg.latency = kLatency;
      cfg.thread = AnswerThread::Main;
      net->SetFormat(f, cfg);
    }
    Ads::SetService(net);
  }
  void TearDown() override {
    Engine::Reset();
    Ads::Reset();
    MainThreadDispatcher::ResetForTests();
    Settings::Reset();
  }

  void Configure(const std::string& format, const std::vector<std::string>& outcomes) {
    std::string error;
    ASSERT_TRUE(net->Configure(format, outcomes, error)) << error;
  }

  // Loads the boot scene; the manager starts the service on the first frame.
  void Launch() {
    SceneManager::SetBuildList({{"Boot",
                                 [] {
                                   BuildAdTemplates();
                                   GameObject::Create("ADMob").AddComponent<ADMob>();
                                 }},
                                {"Next", [] {}}});
    SceneManager::LoadScene("Boot");
    ads = ADMob::Instance();
    ASSERT_NE(ads, nullptr);
  }
  // Launch and run until the first loads have answered.
  void LaunchAndLoad() {
    Launch();
    RunFor(0.5);
  }

  void Tick(double dt = kFrame) {
    net->Advance(dt);
    Engine::Get().Frame(dt);
  }
  void RunFor(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Tick();
  }
  // Ticks until `done` holds; false after `limit` seconds.
  template <typename F>
  bool RunUntil(F done, double limit = 30) {
    for (double t = 0; t < limit; t += kFrame) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  static int Count(const std::string& text, LogLevel level = LogLevel::Info) {
    int n = 0;
    for (const LogEntry& e : Debug::Since(0))
      if (e.level == level && e.text.find(text) != std::string::npos) ++n;
    return n;
  }
  static bool Logged(const std::string& text) { return Debug::Contains(text); }

  GameObject* panel() const { return ads->_loadFailedPanel.get(); }
  bool panelShown() const { return panel() && panel()->activeSelf(); }
};

}  // namespace test
}  // namespace cr
