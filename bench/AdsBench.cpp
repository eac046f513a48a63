// What the ad manager costs around one full-screen ad: a rewarded ad shown, its reward handed to
// the game one frame later, the ad closed and the next one loaded; and an interstitial shown and
// replaced. The simulated network answers on the main thread with no latency and shows an ad for
// one tick, so a cycle is a handful of ticks and the manager's own work is a good part of it. Each
// tick is the front-end's: the network's clock, the dispatcher drain, one engine frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/AdTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/GameSettings.h"
#include "game/ads/ADMob.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/settings/Settings.h"

namespace {

using namespace cr;

constexpr double kFrame = 1.0 / 60;

struct AdsWorld {
  std::shared_ptr<SimulatedAdNetwork> net = std::make_shared<SimulatedAdNetwork>();
  ADMob* ads = nullptr;

  AdsWorld() {
    Engine::Reset();
    Services::Reset();
    Random::Reset();
    Debug::SetEcho(false);
    Debug::Clear();
    MainThreadDispatcher::ResetForTests();
    Settings::Set(GameSettingsDefaults());
    Engine::Get().AddFrameStartAction([] { MainThreadDispatcher::Instance().Drain(); });
    net->SetInitialize(0, AnswerThread::Main);
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                       AdFormat::RewardedInterstitial}) {
      SimulatedFormat cfg;
      cfg.latency = 0;
      cfg.thread = AnswerThread::Main;
      net->SetFormat(f, cfg);
    }
    net->SetShowSeconds(kFrame);
    Ads::SetService(net);
    SceneManager::SetBuildList({{"Boot", [] {
                                   BuildAdTemplates();
                                   GameObject::Create("ADMob").AddComponent<ADMob>();
                                 }}});
    SceneManager::LoadScene("Boot");
    ads = ADMob::Instance();
    ads->EnableAppOpenOnResume = false;  // one ad per cycle
    ads->EnableTimedInterstitalAds = false;
    for (int i = 0; i < 10; ++i) Tick();
  }
  ~AdsWorld() {
    Engine::Reset();
    Ads::Reset();
    MainThreadDispatcher::ResetForTests();
    Settings::Reset();
  }
  void Tick() {
    net->Advance(kFrame);
    Engine::Get().Frame(kFrame);
  }
  // Ticks until `done`; the ticks it took.
  template <typename F>
  int TickUntil(F done) {
    int n = 0;
    while (!done() && n < 600) {
      Tick();
      ++n;
    }
    return n;
  }
};

void BM_AdsRewardedCycle(benchmark::State& state) {
  AdsWorld w;
  int rewards = 0;
  long long ticks = 0;
  for (auto _ : state) {
    const int before = rewards;
    w.ads->AddMethodOnRewardAdComplete([&rewards] { ++rewards; });
    w.ads->ShowRewardedAd();
    ticks += w.TickUntil([&] { return rewards > before && w.ads->IsRewardedAdLoaded(); });
    Debug::Clear();  // the log ring's size stays out of the figure
  }
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
  if (rewards != static_cast<int>(state.iterations())) state.SkipWithError("a reward did not arrive");
}
BENCHMARK(BM_AdsRewardedCycle)->Name("Ads/RewardedCycle")->Unit(benchmark::kMicrosecond);

void BM_AdsInterstitialCycle(benchmark::State& state) {
  AdsWorld w;
  long long ticks = 0;
  for (auto _ : state) {
    const int loads = w.net->loadRequests(AdFormat::Interstitial);
    w.ads->ShowInterstitialAd();
    ticks += w.TickUntil([&] {
      return w.net->loadRequests(AdFormat::Interstitial) > loads && w.ads->_interstitialAd &&
             w.ads->_interstitialAd->CanShowAd();
    });
    Debug::Clear();
  }
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AdsInterstitialCycle)->Name("Ads/InterstitialCycle")->Unit(benchmark::kMicrosecond);

}  // namespace
