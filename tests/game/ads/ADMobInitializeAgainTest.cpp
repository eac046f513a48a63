// InitializeAds named a second time (the consent step's selected function runs after the manager's
// own start): the service is not started again and no held ad is thrown away; only formats left
// without an ad, and with no load under way, are loaded again.
#include <vector>

#include "AdsFixture.h"
#include "services/network/Reachability.h"

namespace cr::test {
namespace {

struct ADMobInitializeAgainTest : AdsFixture {
  void TearDown() override {
    Reachability::Reset();
    AdsFixture::TearDown();
  }
  std::vector<int> Requests() const {
    std::vector<int> n;
    for (AdFormat f : kAllFormats) n.push_back(net->loadRequests(f));
    return n;
  }
};

TEST_F(ADMobInitializeAgainTest, ASecondCallKeepsEveryHeldAdAndAsksForNothing) {
  LaunchAndLoad();
  const std::shared_ptr<FullScreenAd> appOpen = ads->_appOpenAd, inter = ads->_interstitialAd,
                                      rewarded = ads->_rewardedAd;
  const std::shared_ptr<BannerView> banner = ads->_bannerView;
  const std::vector<int> before = Requests();
  ads->InitializeAds();
  ads->InitializeAds();
  RunFor(1);
  EXPECT_EQ(Requests(), before);
  EXPECT_EQ(ads->_appOpenAd, appOpen);
  EXPECT_EQ(ads->_interstitialAd, inter);
  EXPECT_EQ(ads->_rewardedAd, rewarded);
  EXPECT_EQ(ads->_bannerView, banner);
  EXPECT_TRUE(ads->CanShowAppOpenAd());
  EXPECT_EQ(Count("Creating banner view"), 1);
}

TEST_F(ADMobInitializeAgainTest, ACallBeforeTheServiceHasStartedAddsNoLoads) {
  net->SetInitialize(0.5, AnswerThread::Main);
  Launch();
  Tick();
  ads->InitializeAds();
  RunFor(1.5);
  EXPECT_EQ(Requests(), (std::vector<int>{1, 1, 1, 1, 0}));
}

// Offline for longer than the retries last: the formats stay empty. Named again once the network is
// back, the manager loads what is missing.
TEST_F(ADMobInitializeAgainTest, ASecondCallLoadsTheFormatsWhoseRetriesRanOutOffline) {
  Reachability::SetOverride(false);
  LaunchAndLoad();
  RunFor(30);
  EXPECT_FALSE(ads->IsRewardedAdLoaded());
  EXPECT_FALSE(ads->CanShowAppOpenAd());
  EXPECT_EQ(ads->_retryCount[AdType::Rewarded], 3);
  EXPECT_TRUE(Logged("Rewarded ad failed to load an ad with error : Code: 4, Message: Network error."));

  Reachability::SetOverride(true);
  ads->InitializeAds();
  RunFor(0.5);
  EXPECT_TRUE(ads->IsRewardedAdLoaded());
  EXPECT_TRUE(ads->CanShowAppOpenAd());
  EXPECT_NE(ads->_interstitialAd, nullptr);
  EXPECT_EQ(ads->_retryCount[AdType::Rewarded], 0);
}

}  // namespace
}  // namespace cr::test
