#include "game/ads/ADMob.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/core/Time.h"
#include "services/ads/Ads.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/settings/Settings.h"

namespace cr {
namespace {

constexpr int kMaxRetries = 3;
constexpr float kLoadFailedSeconds = 2.0f;
constexpr const char* kLoadFailedTemplate = "AD_LoadFailed";

// The log texts of one full-screen format.
struct FormatTexts {
  const char* loading;
  const char* loadFailed;
  const char* loaded;
  const char* paid;  // value, currency
  const char* impression;
  const char* clicked;
  const char* opened;
  const char* closed;
  const char* failedToOpen;
};

const FormatTexts& TextsFor(AdFormat format) {
  static const FormatTexts interstitial{"Loading the interstitial ad.",
                                        "interstitial ad failed to load an ad with error : ",
                                        "Interstitial ad loaded with response : ",
                                        "Interstitial ad paid {} {}.",
                                        "Interstitial ad recorded an impression.",
                                        "Interstitial ad was clicked.",
                                        "Interstitial ad full screen content opened.",
                                        "Interstitial ad full screen content closed.",
                                        "Interstitial ad failed to open full screen content with error : "};
  static const FormatTexts rewarded{"Loading the rewarded ad.",
                                    "Rewarded ad failed to load an ad with error : ",
                                    "Rewarded ad loaded with response : ",
                                    "Rewarded ad paid {} {}.",
                                    "Rewarded ad recorded an impression.",
                                    "Rewarded ad was clicked.",
                                    "Rewarded ad full screen content opened.",
                                    "Rewarded ad full screen content closed.",
                                    "Rewarded ad failed to open full screen content with error : "};
  static const FormatTexts rewardedInterstitial{
      "Loading the rewarded interstitial ad.",
      "rewarded interstitial ad failed to load an ad with error : ",
      "Rewarded interstitial ad loaded with response : ",
      "Rewarded interstitial ad paid {} {}.",
      "Rewarded interstitial ad recorded an impression.",
      "Rewarded interstitial ad was clicked.",
      "Rewarded interstitial ad full screen content opened.",
      "Rewarded interstitial ad full screen content closed.",
      "Rewarded interstitial ad failed to open full screen content with error : "};
  static const FormatTexts appOpen{"Loading the app open ad.",
                                   "app open ad failed to load an ad with error : ",
                                   "App open ad loaded with response : ",
                                   "App open ad paid {} {}.",
                                   "App open ad recorded an impression.",
                                   "App open ad was clicked.",
                                   "App open ad full screen content opened.",
                                   "App open ad full screen content closed.",
                                   "App open ad failed to open full screen content with error : "};
  switch (format) {
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Rewarded: return rewarded;
    case AdFormat::RewardedInterstitial: return rewardedInterstitial;
    default: return appOpen;
  }
}

std::string ErrorText(const std::optional<AdError>& error) { return error ? error->ToString() : std::string(); }

AdFormat FormatOf(AdType type) {
  switch (type) {
    case AdType::Rewarded: return AdFormat::Rewarded;
    case AdType::Interstitial: return AdFormat::Interstitial;
    case AdType::AppOpen: return AdFormat::AppOpen;
  }
  return AdFormat::Rewarded;
}

void Fill(std::string& field, const std::string& value) {
  if (field.empty()) field = value;
}

}  // namespace

// ---- callback slots ---------------------------------------------------------------------------

ADMob::CompleteSlot ADMob::OnInterstitialAdComplete;
ADMob::CompleteSlot ADMob::OnRewardAdComplete;
ADMob::CompleteSlot ADMob::OnRewardedInterstitialAdComplete;

ADMob::CompleteSlot::Token ADMob::CompleteSlot::Add(ADCompleteDelegate callback) {
  const Token token = next_.fetch_add(1);
  std::shared_ptr<const List> current = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    next->push_back({token, callback});
    if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
  }
}

void ADMob::CompleteSlot::Remove(Token token) {
  std::shared_ptr<const List> current = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
    if (next->size() == current->size()) return;
    if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
  }
}

void ADMob::CompleteSlot::Clear() { list_.store(std::make_shared<const List>()); }

std::size_t ADMob::CompleteSlot::size() const { return list_.load()->size(); }

void ADMob::CompleteSlot::Run() const {
  const std::shared_ptr<const List> snapshot = list_.load();
  for (const Entry& e : *snapshot)
    if (e.callback) e.callback();
}

// ---- creation and hooks -----------------------------------------------------------------------

void ADMob::Awake() {
  if (ADMob* live = Instance(); live && live != this) {
    cr::Destroy(gameObject());
    return;
  }
  instance_ = this;
  DontDestroyOnLoad(gameObject());
  CopySettings();
}

void ADMob::CopySettings() {
  // Ids the scene left empty come from the settings file, so no unit id lives in code.
  const AdSettings& s = Settings::Get().ads;
  Fill(AndroidBannerId, s.android.banner);
  Fill(AndroidAppOpenId, s.android.appOpen);
  Fill(AndroidInterstitalId, s.android.interstitial);
  Fill(AndroidRewardedId, s.android.rewarded);
  Fill(AndroidRewardedInterstitialID, s.android.rewardedInterstitial);
  Fill(IOSBannerId, s.ios.banner);
  Fill(IOSAppOpenId, s.ios.appOpen);
  Fill(IOSInterstitalId, s.ios.interstitial);
  Fill(IOSRewardedId, s.ios.rewarded);
  Fill(IOSRewardedInterstitialID, s.ios.rewardedInterstitial);
  Fill(_bannerAdTestUnitId, s.test.banner);
  Fill(_rewardedAdTestUnitId, s.test.rewarded);
  Fill(_appOpenadTestUnitId, s.test.appOpen);
  Fill(_interstitialAdTestUnitId, s.test.interstitial);
  Fill(_rewardedInterstitialadTestUnitId, s.test.rewardedInterstitial);
  Fill(rewardedInterstitialKeyword, s.rewardedInterstitialKeyword);

  bannerId = AndroidBannerId;
  appopenId = AndroidAppOpenId;
  interId = AndroidInterstitalId;
  rewardedId = AndroidRewardedId;
  rewardedinterstitalId = AndroidRewardedInterstitialID;
}

// A second copy has destroyed its own object in Awake; until the end of the frame it must not
// start the service again nor answer a resume.
void ADMob::Start() {
  if (Instance() == this) InitializeAds();
}

void ADMob::Update() {
  if (Instance() != this) return;
  if (EnableTimedInterstitalAds && !FlagInterstitial) {
    elapsedTime += Time::deltaTime;
    if (elapsedTime >= duration) FlagInterstitial = true;
  }
}

void ADMob::OnApplicationPause(bool isPaused) {
  if (isPaused || !EnableAppOpenOnResume || Instance() != this) return;
  if (!isADShowing) {
    ShowAppOpenAd();
  } else {
    // The resume that ends a full-screen ad: no app-open ad on top of it.
    isADShowing = false;
  }
}

// ---- hand-over to the main thread -------------------------------------------------------------

namespace {
bool ownPumpDraining = false;  // main thread only
}  // namespace

void ADMob::Dispatch(const std::shared_ptr<Life>& life, std::function<void(ADMob&)> action) {
  MainThreadDispatcher::Instance().Enqueue([life, action = std::move(action)] {
    Object* o = life->target;
    if (!o) return;
    ADMob& m = *static_cast<ADMob*>(o);
    if (!ownPumpDraining) m.foreignPump_ = true;
    action(m);
  });
}

void ADMob::EnsureDispatcherPump() {
  if (pumpInstalled_) return;
  pumpInstalled_ = true;
  // The front-end normally drains the dispatcher at the start of every frame; where nothing does
  // (a bare engine), this one does, and it stands down once it sees another drain run our actions,
  // so the queue is never drained twice in a frame.
  Engine::Get().AddFrameStartAction([life = life()] {
    Object* o = life->target;
    if (!o || static_cast<ADMob*>(o)->foreignPump_) return;
    ownPumpDraining = true;
    MainThreadDispatcher::Instance().Drain();
    ownPumpDraining = false;
  });
}

void ADMob::OnMain(const std::shared_ptr<Life>& life, std::function<void(ADMob&)> action) {
  if (MainThreadDispatcher::Instance().IsMainThread()) {
    if (Object* o = life->target) action(*static_cast<ADMob*>(o));
    return;
  }
  Dispatch(life, std::move(action));
}

// ---- the game's operations --------------------------------------------------------------------

void ADMob::AddMethodOnRewardAdComplete(ADCompleteDelegate newMethod) {
  OnRewardAdComplete.Clear();
  OnRewardAdComplete.Add(std::move(newMethod));
}

void ADMob::AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate newMethod) {
  OnRewardedInterstitialAdComplete.Clear();
  OnRewardedInterstitialAdComplete.Add(std::move(newMethod));
}

bool ADMob::IsRewardedAdLoaded() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

bool ADMob::CanShowAppOpenAd() const { return _appOpenAd && _appOpenAd->CanShowAd(); }

void ADMob::ShowRewardedAd() {
  if (IsRewardedAdLoaded()) {
    isADShowing = true;
    ResetTimedInterstitial();
    _rewardedAd->Show([life = life()](const AdReward&) {
      Dispatch(life, [](ADMob& m) { m.StartCoroutine(m.InvokeRewardAdComplete()); });
    });
    return;
  }
  StartCoroutine(ShowLoadFailed());
  if (ClearStuckRetries(AdType::Rewarded)) {
    Debug::Log("Reward AD Deadlock Clear");
    LoadRewardedAd();
  }
}

void ADMob::ShowRewardedInterstitialAd() {
  if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
    isADShowing = true;
    ResetTimedInterstitial();
    _rewardedInterstitialAd->Show([life = life()](const AdReward&) {
      Dispatch(life, [](ADMob& m) { m.StartCoroutine(m.InvokeRewardedInterstitialAdComplete()); });
    });
    return;
  }
  StartCoroutine(ShowLoadFailed());
}

void ADMob::ShowInterstitialAd() {
  if (_interstitialAd && _interstitialAd->CanShowAd() && (!EnableTimedInterstitalAds || FlagInterstitial)) {
    ResetTimedInterstitial();
    isADShowing = true;
    Debug::Log("Showing interstitial ad.");
    _interstitialAd->Show();
    return;
  }
  Debug::LogError("Interstitial ad is not ready yet.");
  if (ClearStuckRetries(AdType::Interstitial)) LoadInterstitialAd();
}

void ADMob::ShowAppOpenAd() {
  if (!CanShowAppOpenAd()) return;
  Debug::Log("Showing app open ad.");
  isADShowing = true;
  _appOpenAd->Show();
}

bool ADMob::ClearStuckRetries(AdType type) {
  auto it = _retryCount.find(type);
  if (it == _retryCount.end() || it->second < kMaxRetries) return false;
  it->second = 0;
  return true;
}

void ADMob::ResetTimedInterstitial() {
  if (!ResetOnADShowed) return;
  elapsedTime = 0;
  FlagInterstitial = false;
}

void ADMob::ShowBanner() {
  if (!_bannerView) return;
  Debug::Log("Showing banner view.");
  _bannerView->Show();
}

void ADMob::HideBanner() {
  if (!_bannerView) return;
  Debug::Log("Hiding banner view.");
  _bannerView->Hide();
}

void ADMob::DestroyBanner() {
  if (!_bannerView) return;
  Debug::Log("Destroying banner view.");
  _bannerView->Destroy();
  _bannerView.reset();
}

// ---- timed sequences --------------------------------------------------------------------------

Routine ADMob::InvokeRewardAdComplete() {
  co_await NextFrame{};
  // The slot is read now, not when the ad was shown: a registration made during the wait counts.
  OnRewardAdComplete.Run();
  OnRewardAdComplete.Clear();
}

Routine ADMob::InvokeRewardedInterstitialAdComplete() {
  co_await NextFrame{};
  OnRewardedInterstitialAdComplete.Run();
  OnRewardedInterstitialAdComplete.Clear();
}

Routine ADMob::ShowLoadFailed() {
  if (!_loadFailedPanel) {
    GameObject* templ = Resources::Load(kLoadFailedTemplate);
    if (!templ) co_return;
    GameObject& panel = cr::Instantiate(*templ);
    // A copy starts hidden whatever the template's flag, so the "already shown" test below means
    // shown by an earlier failure.
    panel.SetActive(false);
    _loadFailedPanel = panel;
  }
  if (_loadFailedPanel->activeSelf()) co_return;
  _loadFailedPanel->SetActive(true);
  co_await WaitForSecondsRealtime{kLoadFailedSeconds};
  // The panel went with its scene if that was unloaded meanwhile.
  if (_loadFailedPanel) _loadFailedPanel->SetActive(false);
}

Routine ADMob::RetryLoadAfterDelay(float delay, AdType type) {
  co_await WaitForSeconds{delay};
  // A stuck-retry reset may have loaded the format meanwhile: a late retry must not throw that ad away.
  const AdFormat format = FormatOf(type);
  if (const std::shared_ptr<FullScreenAd>& held = HeldAd(format); held && held->CanShowAd()) co_return;
  Reload(format);
}

// ---- start-up and loads -----------------------------------------------------------------------

void ADMob::InitializeAds() {
  MainThreadDispatcher::Instance();  // first obtained here, on the main thread
  EnsureDispatcherPump();
  Ads::service().Initialize([life = life()] {
    OnMain(life, [](ADMob& m) {
      m.LoadAppOpenAd();
      m.LoadBannerAd();
      m.LoadInterstitialAd();
      m.LoadRewardedAd();
    });
  });
}

std::string ADMob::UnitId(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner: return isTestAD ? _bannerAdTestUnitId : bannerId;
    case AdFormat::AppOpen: return isTestAD ? _appOpenadTestUnitId : appopenId;
    case AdFormat::Interstitial: return isTestAD ? _interstitialAdTestUnitId : interId;
    case AdFormat::Rewarded: return isTestAD ? _rewardedAdTestUnitId : rewardedId;
    case AdFormat::RewardedInterstitial: return isTestAD ? _rewardedInterstitialadTestUnitId : rewardedinterstitalId;
  }
  return {};
}

std::shared_ptr<FullScreenAd>& ADMob::HeldAd(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return _interstitialAd;
    case AdFormat::Rewarded: return _rewardedAd;
    case AdFormat::RewardedInterstitial: return _rewardedInterstitialAd;
    default: return _appOpenAd;
  }
}

void ADMob::StartLoad(AdFormat format, AdRequest request, std::optional<AdType> retryType, bool ADMob::*loading) {
  std::shared_ptr<FullScreenAd>& held = HeldAd(format);
  if (held) {
    held->Destroy();
    held.reset();
  }
  const FormatTexts& texts = TextsFor(format);
  Debug::Log(texts.loading);
  Ads::service().Load(
      format, UnitId(format), request,
      [life = life(), format, retryType, loading](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        OnMain(life, [format, retryType, loading, ad, error](ADMob& m) {
          m.OnLoaded(format, retryType, loading, ad, error);
        });
      });
}

void ADMob::OnLoaded(AdFormat format, std::optional<AdType> retryType, bool ADMob::*loading,
                     const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error) {
  if (loading) this->*loading = false;
  const FormatTexts& texts = TextsFor(format);
  if (!ad || error) {
    if (ad) ad->Destroy();
    Debug::LogError(texts.loadFailed + ErrorText(error));
    if (retryType) RetryLoadAd(*retryType);
    return;
  }
  Debug::Log(texts.loaded + ad->GetResponseInfo().ToString());
  // At most one ad per format: two app-open loads in flight answer one after the other.
  std::shared_ptr<FullScreenAd>& held = HeldAd(format);
  if (held && held != ad) held->Destroy();
  held = ad;
  RegisterEventHandlers(ad);
  if (retryType) {
    if (auto it = _retryCount.find(*retryType); it != _retryCount.end()) it->second = 0;
  }
}

void ADMob::LoadInterstitialAd() {
  if (isInterstitialLoading) return;
  isInterstitialLoading = true;
  Dispatch(life(), [](ADMob& m) {
    m.StartLoad(AdFormat::Interstitial, AdRequest{}, AdType::Interstitial, &ADMob::isInterstitialLoading);
  });
}

void ADMob::LoadRewardedAd() {
  if (isRewardedLoading) return;
  isRewardedLoading = true;
  Dispatch(life(),
           [](ADMob& m) { m.StartLoad(AdFormat::Rewarded, AdRequest{}, AdType::Rewarded, &ADMob::isRewardedLoading); });
}

void ADMob::LoadAppOpenAd() {
  Dispatch(life(), [](ADMob& m) { m.StartLoad(AdFormat::AppOpen, AdRequest{}, AdType::AppOpen, nullptr); });
}

void ADMob::LoadRewardedInterstitialAd() {
  AdRequest request;
  request.keywords.insert(rewardedInterstitialKeyword);
  StartLoad(AdFormat::RewardedInterstitial, std::move(request), std::nullopt, nullptr);
}

void ADMob::LoadBannerAd() {
  Dispatch(life(), [](ADMob& m) {
    if (!m._bannerView) m.CreateBannerView();
    Debug::Log("Loading banner ad.");
    m._bannerView->LoadAd(AdRequest{});
  });
}

void ADMob::CreateBannerView() {
  Debug::Log("Creating banner view");
  if (_bannerView) DestroyBanner();
  _bannerView = Ads::service().CreateBannerView(UnitId(AdFormat::Banner), AdSize::Banner(), AdPosition::Bottom);
  ListenToAdEvents();
}

void ADMob::ListenToAdEvents() {
  const std::shared_ptr<Life> life = this->life();
  auto log = [life](std::string text, bool error = false) {
    OnMain(life, [text = std::move(text), error](ADMob&) {
      if (error) {
        Debug::LogError(text);
      } else {
        Debug::Log(text);
      }
    });
  };
  BannerViewEvents events;
  events.loaded = [life] {
    OnMain(life, [](ADMob& m) {
      const std::string response = m._bannerView ? m._bannerView->GetResponseInfo().ToString() : std::string();
      Debug::Log("Banner view loaded an ad with response : " + response);
    });
  };
  // A failed banner is only logged: it is never loaded again.
  events.loadFailed = [log](const AdError& e) {
    log("Banner view failed to load an ad with error : " + e.ToString(), true);
  };
  events.paid = [log](const AdValue& v) { log(fmt::format("Banner view paid {} {}.", v.value, v.currencyCode)); };
  events.impressionRecorded = [log] { log("Banner view recorded an impression."); };
  events.clicked = [log] { log("Banner view was clicked."); };
  events.fullScreenContentOpened = [log] { log("Banner view full screen content opened."); };
  events.fullScreenContentClosed = [log] { log("Banner view full screen content closed."); };
  _bannerView->SetEvents(std::move(events));
}

void ADMob::Reload(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: LoadInterstitialAd(); break;
    case AdFormat::Rewarded: LoadRewardedAd(); break;
    case AdFormat::RewardedInterstitial: LoadRewardedInterstitialAd(); break;
    case AdFormat::AppOpen: LoadAppOpenAd(); break;
    case AdFormat::Banner: break;
  }
}

void ADMob::RegisterEventHandlers(const std::shared_ptr<FullScreenAd>& ad) {
  const AdFormat format = ad->format();
  const FormatTexts& texts = TextsFor(format);
  const std::shared_ptr<Life> life = this->life();
  auto log = [life](std::string text) { OnMain(life, [text = std::move(text)](ADMob&) { Debug::Log(text); }); };
  FullScreenAdEvents events;
  events.paid = [log, &texts](const AdValue& v) {
    log(fmt::format(fmt::runtime(texts.paid), v.value, v.currencyCode));
  };
  events.impressionRecorded = [log, &texts] { log(texts.impression); };
  events.clicked = [log, &texts] { log(texts.clicked); };
  events.fullScreenContentOpened = [log, &texts] { log(texts.opened); };
  // A used ad is replaced at once, so one of each kind stands ready again.
  events.fullScreenContentClosed = [life, format, &texts] {
    OnMain(life, [format, &texts](ADMob& m) {
      Debug::Log(texts.closed);
      m.Reload(format);
    });
  };
  events.fullScreenContentFailed = [life, format, &texts](const AdError& e) {
    OnMain(life, [format, &texts, text = e.ToString()](ADMob& m) {
      Debug::LogError(texts.failedToOpen + text);
      m.Reload(format);
    });
  };
  ad->SetEvents(std::move(events));
}

// ---- retries ----------------------------------------------------------------------------------

void ADMob::RetryLoadAd(AdType type) {
  Dispatch(life(), [type](ADMob& m) {
    int& used = m._retryCount[type];
    if (used >= kMaxRetries) return;
    ++used;
    // 1-2 s for the first retry, 2-4 s for the second, 4-8 s for the third.
    const float base = 0.5f * std::ldexp(1.0f, used);
    const float delay = base + base * Random::value();
    m.StartCoroutine(m.RetryLoadAfterDelay(delay, type));
  });
}

}  // namespace cr
