#pragma once
// The game's one advertising manager. It lives on an object of the loading scene that is kept
// across every scene load; a second copy destroys its own object. Everything the game asks of ads
// goes through ADMob::Instance():
//
//   ADMob::Instance()->AddMethodOnRewardAdComplete([self] { if (self) self->Grant(); });
//   ADMob::Instance()->ShowRewardedAd();
//
// The registered callback runs on the main thread one frame after the player earned the reward, and
// then the slot is emptied; when no rewarded ad is ready the "AD_LoadFailed" panel shows for two
// real-time seconds and the callback does not run. Callers are never told of a failure or an early
// close. Interstitials show only when one is loaded and the timed gate is open (after `duration`
// seconds of play). All methods are main-thread only.
//
// The advertising service (Ads::service()) may answer on any thread; every answer is handed to the
// main thread through the main-thread dispatcher before it touches this component, so no state here
// is shared between threads except the static callback slots, which are safe to use from any thread.
// The front-end drains the dispatcher at the start of every frame (Launcher::Launch); on an engine
// where nothing does, InitializeAds installs a drain of its own.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Compat.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "services/ads/AdService.h"

namespace cr {

class GameObject;

using ADCompleteDelegate = std::function<void()>;

// The formats that are retried automatically after a failed load (stored as int).
enum class AdType { Rewarded = 0, Interstitial = 1, AppOpen = 2 };

class ADMob : public MonoBehaviour {
  CR_COMPONENT(ADMob)

  // An ordered list of completion callbacks. Add and Remove swap in a new list with a
  // compare-and-swap loop, so they are safe from any thread; Run calls a snapshot in order.
  class CompleteSlot {
   public:
    using Token = std::uint64_t;
    Token Add(ADCompleteDelegate callback);
    void Remove(Token token);
    void Clear();
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // Calls every callback held now, in the order they were added.
    void Run() const;

   private:
    struct Entry {
      Token token;
      ADCompleteDelegate callback;
    };
    using List = std::vector<Entry>;
    AtomicSharedPtr<const List> list_{std::make_shared<const List>()};
    std::atomic<Token> next_{1};
  };

  ADMob() = default;
  ADMob(const ADMob&) = default;

  // ---- settings (the scene may change them) ----
  bool isTestAD = false;
  bool EnableAppOpenOnResume = true;
  bool EnableTimedInterstitalAds = true;
  bool ResetOnADShowed = false;
  bool FlagInterstitial = false;
  float duration = 20;
  float elapsedTime = 0;
  // The scene gathers consent and names InitializeAds as its selected function: the start-up waits
  // for the consent service to allow ads instead of starting them at once.
  bool WaitForConsent = false;

  // Working production unit ids, copied at creation from this build's platform set.
  std::string bannerId;
  std::string appopenId;
  std::string interId;
  std::string rewardedId;
  std::string rewardedinterstitalId;
  // Production unit ids per platform; filled from the settings file when the component is made.
  std::string AndroidBannerId;
  std::string AndroidAppOpenId;
  std::string AndroidInterstitalId;
  std::string AndroidRewardedId;
  std::string AndroidRewardedInterstitialID;
  std::string IOSBannerId;
  std::string IOSAppOpenId;
  std::string IOSInterstitalId;
  std::string IOSRewardedId;
  std::string IOSRewardedInterstitialID;

  // ---- state ----
  bool isADShowing = false;  // a full-screen ad was asked for and the resume after it has not come
  bool isRewardedLoading = false;
  bool isInterstitialLoading = false;
  std::shared_ptr<FullScreenAd> _interstitialAd;
  std::shared_ptr<BannerView> _bannerView;
  std::shared_ptr<FullScreenAd> _rewardedAd;
  std::shared_ptr<FullScreenAd> _rewardedInterstitialAd;
  Ref<GameObject> _loadFailedPanel;
  std::shared_ptr<FullScreenAd> _appOpenAd;
  std::map<AdType, int> _retryCount;  // automatic retries used since the format's last good load

  // Test unit ids and the rewarded-interstitial keyword; from the settings file.
  std::string _bannerAdTestUnitId;
  std::string _rewardedAdTestUnitId;
  std::string _appOpenadTestUnitId;
  std::string _interstitialAdTestUnitId;
  std::string _rewardedInterstitialadTestUnitId;
  std::string rewardedInterstitialKeyword;

  // ---- class-wide ----
  static CompleteSlot OnInterstitialAdComplete;  // declared for interstitials; never run
  static CompleteSlot OnRewardAdComplete;
  static CompleteSlot OnRewardedInterstitialAdComplete;

  // The live manager, or nullptr before the loading scene made one.
  static ADMob* Instance() { return instance_.get(); }

  // ---- the game's operations ----
  // Empties OnRewardAdComplete, then adds `newMethod`: the slot holds exactly this callback.
  void AddMethodOnRewardAdComplete(ADCompleteDelegate newMethod);
  void AddMethodOnRewardedInterstitialAdComplete(ADCompleteDelegate newMethod);
  void ShowRewardedAd();
  // The same, with what watching gives said on the ad's screen ("Watch to make your card EPIC").
  void ShowRewardedAd(const std::string& rewardText);
  void ShowRewardedInterstitialAd();
  void ShowInterstitialAd();
  void ShowAppOpenAd();
  // An app-open ad is loaded and the service says it can be shown now.
  bool CanShowAppOpenAd() const;
  bool IsRewardedAdLoaded() const;
  // An app-open ad may still become ready: the ads have started (the privacy answer allowed them)
  // and none is held, while the first loads, a load or a retry of that format are still to come.
  bool IsAppOpenAdComing() const;
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  // Starts the service and the first loads (app open, banner, interstitial, rewarded). Runs at scene
  // start when the consent service already allows ads, else as the consent step's selected function
  // once the player's answer allows them. The service is started once: a later
  // call only loads again each of those full-screen formats that holds no ad and has no load under
  // way (one whose retries ran out while the device was offline), and throws no held ad away.
  void InitializeAds();
  // Closes the timed interstitial gate again, only when ResetOnADShowed is set.
  void ResetTimedInterstitial();

  // ---- hooks ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool isPaused) override;

  // ---- timed sequences ----
  Routine InvokeRewardAdComplete();
  Routine InvokeRewardedInterstitialAdComplete();
  Routine ShowLoadFailed();
  Routine RetryLoadAfterDelay(float delay, AdType type);

  static void DeclareFields(Fields<ADMob>& f) {
    CR_FIELD(f, isTestAD);
    CR_FIELD(f, EnableAppOpenOnResume);
    CR_FIELD(f, EnableTimedInterstitalAds);
    CR_FIELD(f, ResetOnADShowed);
    CR_FIELD(f, FlagInterstitial);
    CR_FIELD(f, duration);
    CR_FIELD(f, elapsedTime);
    CR_FIELD(f, WaitForConsent);
    CR_FIELD(f, bannerId);
    CR_FIELD(f, appopenId);
    CR_FIELD(f, interId);
    CR_FIELD(f, rewardedId);
    CR_FIELD(f, rewardedinterstitalId);
    CR_FIELD(f, isADShowing);
    CR_FIELD(f, isRewardedLoading);
    CR_FIELD(f, isInterstitialLoading);
    CR_FIELD(f, _loadFailedPanel);
    CR_FIELD(f, _retryCount);
  }

 private:
  friend class ADMobTestAccess;

  // What one format is to the manager: where its held ad, its load guard and its retry entry live,
  // how it loads, how it is shown and what it logs. The state itself stays in the fields above
  // under their own names (scripts read and set them by those names); a slot only points at it.
  // One constant slot per format (Slot()); every format's load, answer, events and show go through
  // the same code with its slot.
  struct FormatSlot;
  static const FormatSlot& Slot(AdFormat format);

  void LoadAppOpenAd();
  void LoadBannerAd();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();
  void CreateBannerView();
  void ListenToAdEvents();
  void RegisterEventHandlers(const std::shared_ptr<FullScreenAd>& ad);
  // One load of a full-screen format: skipped while its guard flag is set, then on the dispatcher
  // or at once as the format wants.
  void Load(const FormatSlot& slot);
  // Drops the format's held ad and asks the service for a new one.
  void StartLoad(const FormatSlot& slot);
  void OnLoaded(const FormatSlot& slot, const std::shared_ptr<FullScreenAd>& ad, const std::optional<AdError>& error);
  // A held ad of the format that the service says can be shown now.
  bool Ready(const FormatSlot& slot) const;
  // Shows the held ad (it must be Ready); a rewarded kind hands its reward to the main thread.
  void ShowHeld(const FormatSlot& slot);
  // ShowRewardedAd and ShowRewardedInterstitialAd: the ad, or the load-failed panel and, for a
  // format that is retried, the stuck-retry reset.
  void ShowRewarded(const FormatSlot& slot);
  // One frame after the reward: runs the slot's callbacks and empties it.
  Routine InvokeComplete(CompleteSlot& callbacks);
  void RetryLoadAd(AdType type);
  // The stuck-retry reset: a format whose automatic retries are used up is loaded again.
  bool ClearStuckRetries(AdType type);
  void CopySettings();
  const std::string& UnitId(const FormatSlot& slot) const;

  // Service answers reach the manager only through these, so nothing of it is touched on another
  // thread. `life` is the manager's liveness cell, copied into handlers on the main thread; it is
  // read only on the main thread. OnMain runs at once when called on the main thread, else through
  // the dispatcher; Dispatch always goes through the dispatcher.
  static void OnMain(const std::shared_ptr<Life>& life, std::function<void(ADMob&)> action);
  static void Dispatch(const std::shared_ptr<Life>& life, std::function<void(ADMob&)> action);

  void EnsureDispatcherPump();

  static inline Ref<ADMob> instance_;
  bool pumpInstalled_ = false;
  bool adsStarted_ = false;  // InitializeAds has asked the service to start
  bool adsReady_ = false;    // the service has started and the first loads went out
  // Full-screen loads asked for and not yet answered, per AdFormat (also of unguarded formats).
  std::array<int, 5> loadsUnderWay_{};
  bool foreignPump_ = false;  // another drain has run our actions: ours stands down
};

}  // namespace cr
