#include "game/ads/ADMob.h"

#include <cmath>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "game/RunEvents.h"
#include "services/PlatformServices.h"
#include "services/ads/Ads.h"
#include "services/consent/ConsentService.h"
#include "services/dispatch/MainThreadDispatcher.h"
#include "services/settings/Settings.h"

namespace cr {
namespace {

constexpr int kMaxRetries = 3;
constexpr float kLoadFailedSeconds = 2.0f;
constexpr const char* kLoadFailedTemplate = "AD_LoadFailed";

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

// ---- the formats ------------------------------------------------------------------------------

// The banner's slot gives its ids and texts only: its view is made, loaded once and shown by the
// banner operations (LoadBannerAd, ShowBanner, ...), never by the full-screen code.
struct ADMob::FormatSlot {
  // What the format logs, the texts ending in ": " followed by the error's or the response's text;
  // in `paid` the value, then the currency code. Null: the format has no such line.
  struct Texts {
    const char* loading = nullptr;
    const char* loadFailed = nullptr;
    const char* loaded = nullptr;
    const char* paid = nullptr;
    const char* impression = nullptr;
    const char* clicked = nullptr;
    const char* opened = nullptr;
    const char* closed = nullptr;
    const char* failedToOpen = nullptr;
    const char* showing = nullptr;
  };

  AdFormat format;
  Texts texts;
  std::string ADMob::*unitId = nullptr;      // the working production id
  std::string ADMob::*testUnitId = nullptr;  // the id while isTestAD is set
  // The held full-screen ad; null for the banner, whose view is _bannerView.
  std::shared_ptr<FullScreenAd> ADMob::*held = nullptr;
  bool ADMob::*loading = nullptr;         // guard flag, set while a load is under way; null: every call loads
  std::optional<AdType> retry;            // the _retryCount entry; none: a failed load is only logged
  bool queued = false;                    // the load runs on the dispatcher, else on the calling thread
  std::string ADMob::*keyword = nullptr;  // added to every request; null: an empty request
  // The show path: a shown ad closes the timed interstitial gate again (ResetTimedInterstitial), and
  // a rewarded kind starts `invoke` on the main thread once the player has earned the reward.
  bool restartsGate = false;
  Routine (ADMob::*invoke)() = nullptr;
};

const ADMob::FormatSlot& ADMob::Slot(AdFormat format) {
  // Members left out are null, false or none.
  static constexpr FormatSlot kSlots[] = {
      {
          .format = AdFormat::AppOpen,
          .texts =
              {
                  .loading = "Loading the app open ad.",
                  .loadFailed = "app open ad failed to load an ad with error : ",
                  .loaded = "App open ad loaded with response : ",
                  .paid = "App open ad paid {} {}.",
                  .impression = "App open ad recorded an impression.",
                  .clicked = "App open ad was clicked.",
                  .opened = "App open ad full screen content opened.",
                  .closed = "App open ad full screen content closed.",
                  .failedToOpen = "App open ad failed to open full screen content with error : ",
                  .showing = "Showing app open ad.",
              },
          .unitId = &ADMob::appopenId,
          .testUnitId = &ADMob::_appOpenadTestUnitId,
          .held = &ADMob::_appOpenAd,
          .retry = AdType::AppOpen,
          .queued = true,
      },
      {
          .format = AdFormat::Banner,
          .texts =
              {
                  .loading = "Loading banner ad.",
                  .loadFailed = "Banner view failed to load an ad with error : ",
                  .loaded = "Banner view loaded an ad with response : ",
                  .paid = "Banner view paid {} {}.",
                  .impression = "Banner view recorded an impression.",
                  .clicked = "Banner view was clicked.",
                  .opened = "Banner view full screen content opened.",
                  .closed = "Banner view full screen content closed.",
                  .showing = "Showing banner view.",
              },
          .unitId = &ADMob::bannerId,
          .testUnitId = &ADMob::_bannerAdTestUnitId,
          .queued = true,
      },
      {
          .format = AdFormat::Interstitial,
          .texts =
              {
                  .loading = "Loading the interstitial ad.",
                  .loadFailed = "interstitial ad failed to load an ad with error : ",
                  .loaded = "Interstitial ad loaded with response : ",
                  .paid = "Interstitial ad paid {} {}.",
                  .impression = "Interstitial ad recorded an impression.",
                  .clicked = "Interstitial ad was clicked.",
                  .opened = "Interstitial ad full screen content opened.",
                  .closed = "Interstitial ad full screen content closed.",
                  .failedToOpen = "Interstitial ad failed to open full screen content with error : ",
                  .showing = "Showing interstitial ad.",
              },
          .unitId = &ADMob::interId,
          .testUnitId = &ADMob::_interstitialAdTestUnitId,
          .held = &ADMob::_interstitialAd,
          .loading = &ADMob::isInterstitialLoading,
          .retry = AdType::Interstitial,
          .queued = true,
          .restartsGate = true,
      },
      {
          .format = AdFormat::Rewarded,
          .texts =
              {
                  .loading = "Loading the rewarded ad.",
                  .loadFailed = "Rewarded ad failed to load an ad with error : ",
                  .loaded = "Rewarded ad loaded with response : ",
                  .paid = "Rewarded ad paid {} {}.",
                  .impression = "Rewarded ad recorded an impression.",
                  .clicked = "Rewarded ad was clicked.",
                  .opened = "Rewarded ad full screen content opened.",
                  .closed = "Rewarded ad full screen content closed.",
                  .failedToOpen = "Rewarded ad failed to open full screen content with error : ",
              },
          .unitId = &ADMob::rewardedId,
          .testUnitId = &ADMob::_rewardedAdTestUnitId,
          .held = &ADMob::_rewardedAd,
          .loading = &ADMob::isRewardedLoading,
          .retry = AdType::Rewarded,
          .queued = true,
          .restartsGate = true,
          .invoke = &ADMob::InvokeRewardAdComplete,
      },
      {
          .format = AdFormat::RewardedInterstitial,
          .texts =
              {
                  .loading = "Loading the rewarded interstitial ad.",
                  .loadFailed = "rewarded interstitial ad failed to load an ad with error : ",
                  .loaded = "Rewarded interstitial ad loaded with response : ",
                  .paid = "Rewarded interstitial ad paid {} {}.",
                  .impression = "Rewarded interstitial ad recorded an impression.",
                  .clicked = "Rewarded interstitial ad was clicked.",
                  .opened = "Rewarded interstitial ad full screen content opened.",
                  .closed = "Rewarded interstitial ad full screen content closed.",
                  .failedToOpen = "Rewarded interstitial ad failed to open full screen content with error : ",
              },
          .unitId = &ADMob::rewardedinterstitalId,
          .testUnitId = &ADMob::_rewardedInterstitialadTestUnitId,
          .held = &ADMob::_rewardedInterstitialAd,
          .keyword = &ADMob::rewardedInterstitialKeyword,
          .restartsGate = true,
          .invoke = &ADMob::InvokeRewardedInterstitialAdComplete,
      },
  };
  static_assert(std::size(kSlots) == 5);
  static_assert(kSlots[0].format == AdFormat::AppOpen && kSlots[1].format == AdFormat::Banner &&
                kSlots[2].format == AdFormat::Interstitial && kSlots[3].format == AdFormat::Rewarded &&
                kSlots[4].format == AdFormat::RewardedInterstitial);
  return kSlots[static_cast<std::size_t>(format)];
}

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
  if (Instance() != this) return;
  // With a consent step in the scene (WaitForConsent), no ad of any format is asked for before the
  // privacy answer allows ads: with consent already on record (or none needed, as the last answer
  // said) the ads start now; otherwise the consent step starts them through its selected function
  // once the player has answered.
  if (!WaitForConsent || PlatformServices::consent().CanRequestAds())
    InitializeAds();
  else
    Debug::Log("Ads wait for the privacy answer.");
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

bool ADMob::Ready(const FormatSlot& slot) const {
  const std::shared_ptr<FullScreenAd>& held = this->*slot.held;
  return held && held->CanShowAd();
}

bool ADMob::IsRewardedAdLoaded() const { return Ready(Slot(AdFormat::Rewarded)); }

bool ADMob::CanShowAppOpenAd() const { return Ready(Slot(AdFormat::AppOpen)); }

void ADMob::ShowHeld(const FormatSlot& slot) {
  if (slot.restartsGate) ResetTimedInterstitial();
  isADShowing = true;
  if (slot.texts.showing) Debug::Log(slot.texts.showing);
  FullScreenAd& ad = *(this->*slot.held);
  if (RunObserver* o = RunEvents::observer()) o->AdShown(slot.format);
  if (!slot.invoke) {
    ad.Show();
    return;
  }
  ad.Show([life = life(), invoke = slot.invoke](const AdReward&) {
    Dispatch(life, [invoke](ADMob& m) { m.StartCoroutine((m.*invoke)()); });
  });
}

void ADMob::ShowRewarded(const FormatSlot& slot) {
  if (Ready(slot)) {
    ShowHeld(slot);
    return;
  }
  StartCoroutine(ShowLoadFailed());
  if (slot.retry && ClearStuckRetries(*slot.retry)) {
    Debug::Log("Reward AD Deadlock Clear");
    Load(slot);
  }
}

void ADMob::ShowRewardedAd() { ShowRewarded(Slot(AdFormat::Rewarded)); }

void ADMob::ShowRewardedAd(const std::string& rewardText) {
  if (_rewardedAd) _rewardedAd->SetRewardText(rewardText);
  ShowRewardedAd();
}

void ADMob::ShowRewardedInterstitialAd() { ShowRewarded(Slot(AdFormat::RewardedInterstitial)); }

void ADMob::ShowInterstitialAd() {
  const FormatSlot& slot = Slot(AdFormat::Interstitial);
  if (Ready(slot) && (!EnableTimedInterstitalAds || FlagInterstitial)) {
    ShowHeld(slot);
    return;
  }
  Debug::LogError("Interstitial ad is not ready yet.");
  if (ClearStuckRetries(AdType::Interstitial)) Load(slot);
}

bool ADMob::IsAppOpenAdComing() const {
  if (!adsStarted_ || _appOpenAd) return false;
  if (!adsReady_ || loadsUnderWay_[static_cast<std::size_t>(AdFormat::AppOpen)] > 0) return true;
  auto it = _retryCount.find(AdType::AppOpen);
  return it == _retryCount.end() || it->second < kMaxRetries;
}

void ADMob::ShowAppOpenAd() {
  const FormatSlot& slot = Slot(AdFormat::AppOpen);
  if (Ready(slot)) ShowHeld(slot);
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
  Debug::Log(Slot(AdFormat::Banner).texts.showing);
  if (RunObserver* o = RunEvents::observer()) o->AdShown(AdFormat::Banner);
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

Routine ADMob::InvokeComplete(CompleteSlot& callbacks) {
  co_await NextFrame{};
  // The slot is read now, not when the ad was shown: a registration made during the wait counts.
  callbacks.Run();
  callbacks.Clear();
}

Routine ADMob::InvokeRewardAdComplete() { return InvokeComplete(OnRewardAdComplete); }

Routine ADMob::InvokeRewardedInterstitialAdComplete() { return InvokeComplete(OnRewardedInterstitialAdComplete); }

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
  const FormatSlot& slot = Slot(FormatOf(type));
  if (Ready(slot)) co_return;
  Load(slot);
}

// ---- start-up and loads -----------------------------------------------------------------------

void ADMob::InitializeAds() {
  if (adsStarted_) {
    // Named again, for instance by the consent step once ads may be requested: top up what is missing.
    if (!adsReady_) return;  // the first loads have not gone out yet; they will
    for (AdFormat format : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded}) {
      const FormatSlot& slot = Slot(format);
      if (!(this->*slot.held) && loadsUnderWay_[static_cast<std::size_t>(format)] == 0) Load(slot);
    }
    return;
  }
  adsStarted_ = true;
  MainThreadDispatcher::Instance();  // first obtained here, on the main thread
  EnsureDispatcherPump();
  Ads::service().Initialize([life = life()] {
    OnMain(life, [](ADMob& m) {
      m.adsReady_ = true;
      m.LoadAppOpenAd();
      m.LoadBannerAd();
      m.LoadInterstitialAd();
      m.LoadRewardedAd();
    });
  });
}

const std::string& ADMob::UnitId(const FormatSlot& slot) const {
  return isTestAD ? this->*slot.testUnitId : this->*slot.unitId;
}

void ADMob::Load(const FormatSlot& slot) {
  if (slot.loading) {
    if (this->*slot.loading) return;
    this->*slot.loading = true;
  }
  ++loadsUnderWay_[static_cast<std::size_t>(slot.format)];
  if (slot.queued) {
    Dispatch(life(), [&slot](ADMob& m) { m.StartLoad(slot); });
  } else {
    StartLoad(slot);
  }
}

void ADMob::StartLoad(const FormatSlot& slot) {
  std::shared_ptr<FullScreenAd>& held = this->*slot.held;
  if (held) {
    held->Destroy();
    held.reset();
  }
  Debug::Log(slot.texts.loading);
  AdRequest request;
  if (slot.keyword) request.keywords.insert(this->*slot.keyword);
  Ads::service().Load(slot.format, UnitId(slot), request,
                      [life = life(), &slot](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                        OnMain(life, [&slot, ad, error](ADMob& m) { m.OnLoaded(slot, ad, error); });
                      });
}

void ADMob::OnLoaded(const FormatSlot& slot, const std::shared_ptr<FullScreenAd>& ad,
                     const std::optional<AdError>& error) {
  if (slot.loading) this->*slot.loading = false;
  if (int& n = loadsUnderWay_[static_cast<std::size_t>(slot.format)]; n > 0) --n;
  if (!ad || error) {
    if (ad) ad->Destroy();
    Debug::LogError(slot.texts.loadFailed + ErrorText(error));
    if (slot.retry) RetryLoadAd(*slot.retry);
    return;
  }
  Debug::Log(slot.texts.loaded + ad->GetResponseInfo().ToString());
  // At most one ad per format: two app-open loads in flight answer one after the other.
  std::shared_ptr<FullScreenAd>& held = this->*slot.held;
  if (held && held != ad) held->Destroy();
  held = ad;
  RegisterEventHandlers(ad);
  if (slot.retry) {
    if (auto it = _retryCount.find(*slot.retry); it != _retryCount.end()) it->second = 0;
  }
}

void ADMob::LoadInterstitialAd() { Load(Slot(AdFormat::Interstitial)); }

void ADMob::LoadRewardedAd() { Load(Slot(AdFormat::Rewarded)); }

void ADMob::LoadAppOpenAd() { Load(Slot(AdFormat::AppOpen)); }

void ADMob::LoadRewardedInterstitialAd() { Load(Slot(AdFormat::RewardedInterstitial)); }

void ADMob::LoadBannerAd() {
  Dispatch(life(), [](ADMob& m) {
    if (!m._bannerView) m.CreateBannerView();
    Debug::Log(Slot(AdFormat::Banner).texts.loading);
    m._bannerView->LoadAd(AdRequest{});
  });
}

void ADMob::CreateBannerView() {
  Debug::Log("Creating banner view");
  if (_bannerView) DestroyBanner();
  _bannerView = Ads::service().CreateBannerView(UnitId(Slot(AdFormat::Banner)), AdSize::Banner(), AdPosition::Bottom);
  ListenToAdEvents();
}

// The banner view logs each event and nothing more; a failed banner is never loaded again.
void ADMob::ListenToAdEvents() {
  const FormatSlot::Texts& texts = Slot(AdFormat::Banner).texts;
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
  events.loaded = [life, &texts] {
    OnMain(life, [&texts](ADMob& m) {
      const std::string response = m._bannerView ? m._bannerView->GetResponseInfo().ToString() : std::string();
      Debug::Log(texts.loaded + response);
    });
  };
  events.loadFailed = [log, &texts](const AdError& e) { log(texts.loadFailed + e.ToString(), true); };
  events.paid = [log, &texts](const AdValue& v) {
    log(fmt::format(fmt::runtime(texts.paid), v.value, v.currencyCode));
  };
  events.impressionRecorded = [log, &texts] { log(texts.impression); };
  events.clicked = [log, &texts] { log(texts.clicked); };
  events.fullScreenContentOpened = [log, &texts] { log(texts.opened); };
  events.fullScreenContentClosed = [log, &texts] { log(texts.closed); };
  _bannerView->SetEvents(std::move(events));
}

// A full-screen ad logs each event; once it has closed or failed to open, its format is loaded
// again at once (which drops the used ad), so one of each kind stands ready again.
void ADMob::RegisterEventHandlers(const std::shared_ptr<FullScreenAd>& ad) {
  const FormatSlot& slot = Slot(ad->format());
  const FormatSlot::Texts& texts = slot.texts;
  const std::shared_ptr<Life> life = this->life();
  auto log = [life](std::string text) { OnMain(life, [text = std::move(text)](ADMob&) { Debug::Log(text); }); };
  FullScreenAdEvents events;
  events.paid = [log, &texts](const AdValue& v) {
    log(fmt::format(fmt::runtime(texts.paid), v.value, v.currencyCode));
  };
  events.impressionRecorded = [log, &texts] { log(texts.impression); };
  events.clicked = [log, &texts] { log(texts.clicked); };
  events.fullScreenContentOpened = [log, &texts] { log(texts.opened); };
  events.fullScreenContentClosed = [life, &slot] {
    OnMain(life, [&slot](ADMob& m) {
      Debug::Log(slot.texts.closed);
      if (RunObserver* o = RunEvents::observer()) o->AdClosed(slot.format);
      m.Load(slot);
    });
  };
  events.fullScreenContentFailed = [life, &slot](const AdError& e) {
    OnMain(life, [&slot, text = e.ToString()](ADMob& m) {
      Debug::LogError(slot.texts.failedToOpen + text);
      m.Load(slot);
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
