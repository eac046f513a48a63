/*
 * Ties the game's component classes and some of their methods to string names. RegisterGameTypes
 * enters the classes in Registry and, on the way, has DeclarePublicOperations refill the table of
 * operations that can be run by name. The compiler checks the types and methods but not the
 * strings beside them, so a rename in the code leaves the old string in place until it is edited
 * here.
 */
#include "game/GameTypes.h"

#include "engine/core/Reflect.h"
#include "game/ads/ADMob.h"
#include "game/ads/GDPR.h"
#include "game/ads/PublicOperations.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/platform/FirebaseManager.h"
#include "game/platform/StoreReview.h"
#include "game/runner/Player.h"
#include "game/trade/TradeManager.h"

namespace cr {
namespace {

// What a scene may name for a component to run by name (the consent step's selected function):
// the public operations without arguments of the start-up and platform components.
void DeclarePublicOperations() {
  // Emptying the table first makes a repeated call rebuild it instead of adding to what an earlier
  // call declared.
  PublicOperations::Clear();
  PublicOperations::Declare("InitializeAds", &ADMob::InitializeAds);
  PublicOperations::Declare("ShowRewardedAd", &ADMob::ShowRewardedAd);
  PublicOperations::Declare("ShowRewardedInterstitialAd", &ADMob::ShowRewardedInterstitialAd);
  PublicOperations::Declare("ShowInterstitialAd", &ADMob::ShowInterstitialAd);
  PublicOperations::Declare("ShowAppOpenAd", &ADMob::ShowAppOpenAd);
  PublicOperations::Declare("ShowBanner", &ADMob::ShowBanner);
  PublicOperations::Declare("HideBanner", &ADMob::HideBanner);
  PublicOperations::Declare("DestroyBanner", &ADMob::DestroyBanner);
  PublicOperations::Declare("ResetTimedInterstitial", &ADMob::ResetTimedInterstitial);
  // GDPR has operations here but no entry in RegisterGameTypes, while Player and the managers for
  // cards and trade have an entry there and no operations: the two lists are kept separately.
  PublicOperations::Declare("InitializeGoogleMobileAdsConsent", &GDPR::InitializeGoogleMobileAdsConsent);
  PublicOperations::Declare("ShowConsentAgain", &GDPR::ShowConsentAgain);
  PublicOperations::Declare("ResetConsentInformation", &GDPR::ResetConsentInformation);
  PublicOperations::Declare("UpdateConsentInfo", &GDPR::UpdateConsentInfo);
  PublicOperations::Declare("LaunchReview", &StoreReview::LaunchReview);
  PublicOperations::Declare("OpenUrl", &StoreReview::OpenUrl);
  PublicOperations::Declare("InitializeFirebase", &FirebaseManager::InitializeFirebase);
}

}  // namespace

void RegisterGameTypes() {
  // The string is the class name without its namespace, here and in the entries below.
  Registry::AddInstance<GameManager>("GameManager");
  Registry::AddInstance<UIManager>("UIManager");
  Registry::AddInstance<CardManager>("CardManager");
  Registry::AddInstance<Player>("Player");
  Registry::AddInstance<ADMob>("ADMob");
  Registry::AddInstance<StoreReview>("StoreReview");
  Registry::AddInstance<FirebaseManager>("FirebaseManager");
  DeclarePublicOperations();
  Registry::AddInstance<TradeManager>("TradeManager");
}

}  // namespace cr
