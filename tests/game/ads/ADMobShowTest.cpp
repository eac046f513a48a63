// Interstitials behind the timed gate, the app-open ad, the resume rule, failures to open, expiry.
#include <ostream>
#include <string>

#include "AdsFixture.h"

namespace cr::test {
namespace {

// Covers what happens between a show call and the return to the game. A timed gate, opened once
// enough scaled play time has passed, decides whether an interstitial may show; tests about other
// matters switch it off. Showing an ad sets isADShowing, and the resume that follows clears that
// flag instead of bringing up an app-open ad. Whether the game is paused tells if an ad really
// took the screen, and the one-second show time lets a test run on to the close.
struct ADMobShowTest : AdsFixture {
  void SetUp() override {
    AdsFixture::SetUp();
    net->SetShowSeconds(1);
  }
  bool RunUntilResumed() {
    return RunUntil([] { return !Application::isPaused(); });
  }
};

struct GateCase {
  const char* name;
  bool timed;
  double playSeconds;
  bool shown;
};
// GoogleTest finds this by its name and argument type, and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class ADMobGateTest : public ADMobShowTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ADMobGateTest, TheInterstitialWaitsForTheTimedGate) {
  const GateCase& c = GetParam();
  Launch();
  ads->EnableTimedInterstitalAds = c.timed;
  RunFor(c.playSeconds);
  // With an ad loaded in every case, a refusal below can come only from the gate.
  ASSERT_NE(ads->_interstitialAd, nullptr) << "loaded in every case";
  ads->ShowInterstitialAd();
  EXPECT_EQ(Application::isPaused(), c.shown);
  EXPECT_EQ(Logged("Showing interstitial ad."), c.shown);
  // A closed gate gives the same error line as a missing ad.
  EXPECT_EQ(Count("Interstitial ad is not ready yet.", LogLevel::Error), c.shown ? 0 : 1);
  EXPECT_EQ(ads->isADShowing, c.shown);
  EXPECT_FALSE(panelShown()) << "an interstitial never shows the panel";
}
// The middle cases lie on either side of the default twenty seconds; the last shows that an
// untimed interstitial needs no play time beyond its load.
INSTANTIATE_TEST_SUITE_P(PlayTime, ADMobGateTest,
                         ::testing::Values(GateCase{"TimedAfterTenSeconds", true, 10, false},
                                           GateCase{"TimedJustBeforeTwentySeconds", true, 19.5, false},
                                           GateCase{"TimedJustAfterTwentySeconds", true, 20.2, true},
                                           GateCase{"UntimedAtOnce", false, 1, true}),
                         [](const ::testing::TestParamInfo<GateCase>& p) { return p.param.name; });

TEST_F(ADMobShowTest, TheGateCountsScaledPlayTime) {
  Launch();
  Time::timeScale = 0.5f;
  // Thirty real seconds at half speed count as 15, short of the 20 needed; the 11 below bring the
  // total to 20.5.
  RunFor(30);
  EXPECT_FALSE(ads->FlagInterstitial);
  RunFor(11);
  EXPECT_TRUE(ads->FlagInterstitial);
}

// The parameter: ADMob::ResetOnADShowed.
class ADMobResetOnShowTest : public ADMobShowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ADMobResetOnShowTest, ResetOnADShowedDecidesWhetherARewardedAdClosesTheGate) {
  const bool reset = GetParam();
  Launch();
  ads->ResetOnADShowed = reset;
  RunFor(21);
  ASSERT_TRUE(ads->FlagInterstitial);
  ads->ShowRewardedAd();
  // The gate closes at the show call, before the ad has ended.
  EXPECT_EQ(ads->FlagInterstitial, !reset);
  ASSERT_TRUE(RunUntilResumed());
  RunFor(0.5);
  // With the reset on, little more than half a second of play has gone by since the gate closed,
  // far from the twenty seconds it needs. With it off the gate is still open and the interstitial
  // shows.
  ads->ShowInterstitialAd();
  EXPECT_EQ(Application::isPaused(), !reset);
  EXPECT_EQ(Logged("Interstitial ad is not ready yet."), reset);
}
INSTANTIATE_TEST_SUITE_P(ResetOnADShowed, ADMobResetOnShowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

TEST_F(ADMobShowTest, WithResetOnADShowedEachInterstitialClosesTheGateForAnotherDuration) {
  Launch();
  ads->ResetOnADShowed = true;
  ads->duration = 5;
  RunFor(5.1);
  ads->ShowInterstitialAd();
  ASSERT_TRUE(Application::isPaused());
  EXPECT_FALSE(ads->FlagInterstitial);
  EXPECT_FLOAT_EQ(ads->elapsedTime, 0);
  ASSERT_TRUE(RunUntilResumed());
  // The second spent in the ad does not count towards the gate: 1 + 4.5 would already have passed
  // the duration of 5. Play time alone reaches 5.1 after the next step.
  RunFor(4.5);
  EXPECT_FALSE(ads->FlagInterstitial);
  RunFor(0.6);
  EXPECT_TRUE(ads->FlagInterstitial);
}

// The parameter: how the simulated player ends the rewarded ad.
class ADMobRewardedCloseTest : public ADMobShowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ADMobRewardedCloseTest, ClosingARewardedAdReloadsItWhetherOrNotItPaid) {
  Configure("rewarded", {GetParam()});
  LaunchAndLoad();
  ASSERT_EQ(net->loadRequests(AdFormat::Rewarded), 1);
  ads->ShowRewardedAd();
  ASSERT_TRUE(RunUntilResumed());
  RunFor(0.3);
  EXPECT_TRUE(Logged("Rewarded ad full screen content closed."));
  // The start-up load plus one reload at the close, for a paid ad and for one closed early.
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 2);
  EXPECT_TRUE(ads->IsRewardedAdLoaded());
  EXPECT_FALSE(ads->isADShowing) << "the resume at the close cleared it";
}
INSTANTIATE_TEST_SUITE_P(Outcomes, ADMobRewardedCloseTest, ::testing::Values("reward", "close-early"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param) == "reward" ? "Paid" : "ClosedEarly";
                         });

TEST_F(ADMobShowTest, AShownAdLogsItsEventsInOrder) {
  LaunchAndLoad();
  // Drops the start-up lines, so that the first line read below is the show's own.
  Debug::Clear();
  ads->ShowAppOpenAd();
  ASSERT_TRUE(RunUntilResumed());
  std::vector<std::string> lines;
  for (const LogEntry& e : Debug::Since(0)) lines.push_back(e.text);
  // Fatal, because the comparison below takes the first six lines without checking the length
  // again.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"Showing app open ad.", "App open ad full screen content opened.",
                                      "App open ad recorded an impression.", "App open ad paid 4000 USD.",
                                      "App open ad full screen content closed.", "Loading the app open ad."}));
}

TEST_F(ADMobShowTest, AFailureToOpenIsLoggedAndReloadsTheFormatWithoutTouchingTheRetryCount) {
  // The first ad loads but fails when it is shown; the reloaded one takes the second outcome and
  // opens.
  Configure("interstitial", {"fail-open", "reward"});
  LaunchAndLoad();
  ads->EnableTimedInterstitalAds = false;
  ads->ShowInterstitialAd();
  EXPECT_TRUE(ads->isADShowing);
  EXPECT_FALSE(Application::isPaused()) << "nothing opened";
  RunFor(0.3);
  EXPECT_EQ(Count("Interstitial ad failed to open full screen content with error : ", LogLevel::Error), 1);
  EXPECT_EQ(net->loadRequests(AdFormat::Interstitial), 2);
  // The count belongs to failed loads. A failed opening asks for a new load at once and does not
  // even create an entry; looking it up with operator[] would.
  EXPECT_EQ(ads->_retryCount.count(AdType::Interstitial), 0u);
  ads->ShowInterstitialAd();
  EXPECT_TRUE(Application::isPaused()) << "the reloaded ad shows";
}

TEST_F(ADMobShowTest, AResumeShowsTheAppOpenAdUnlessAFullScreenAdJustClosed) {
  LaunchAndLoad();
  ASSERT_TRUE(ads->CanShowAppOpenAd());
  // The player leaves the game and comes back: the app-open ad shows.
  Application::Pause();
  Application::Resume();
  EXPECT_TRUE(Logged("Showing app open ad."));
  EXPECT_TRUE(ads->isADShowing);
  EXPECT_TRUE(Application::isPaused()) << "the ad took the screen";
  // Its own close is a resume too: it clears the flag and brings no second app-open ad.
  ASSERT_TRUE(RunUntilResumed());
  EXPECT_FALSE(ads->isADShowing);
  // Gives the reload time to be answered; without an ad ready, the second return below would have
  // nothing to show.
  RunFor(0.5);
  ASSERT_TRUE(ads->CanShowAppOpenAd()) << "reloaded after the close";
  // Still 1 although a fresh app-open ad is ready, so the close itself did not show it.
  EXPECT_EQ(Count("Showing app open ad."), 1);
  // Coming back again shows the new one.
  Application::Pause();
  Application::Resume();
  EXPECT_EQ(Count("Showing app open ad."), 2);
}

TEST_F(ADMobShowTest, AResumeAfterAnInterstitialOnlyClearsTheFlag) {
  LaunchAndLoad();
  ads->EnableTimedInterstitalAds = false;
  ads->ShowInterstitialAd();
  ASSERT_TRUE(RunUntilResumed());
  EXPECT_FALSE(ads->isADShowing);
  // An app-open ad was loaded all along, so it was the flag, not a missing ad, that kept it back.
  EXPECT_EQ(Count("Showing app open ad."), 0);
}

TEST_F(ADMobShowTest, WithoutAppOpenOnResumeAResumeDoesNothing) {
  LaunchAndLoad();
  ads->EnableAppOpenOnResume = false;
  Application::Pause();
  Application::Resume();
  EXPECT_FALSE(Logged("Showing app open ad."));
  EXPECT_FALSE(Application::isPaused());
}

TEST_F(ADMobShowTest, NoAppOpenAdLeavesIsADShowingAsItWas) {
  Configure("appopen", {"nofill"});
  LaunchAndLoad();
  // Starting from both values shows that the call leaves the flag alone rather than setting it to
  // either.
  for (bool before : {false, true}) {
    ads->isADShowing = before;
    ads->ShowAppOpenAd();
    EXPECT_EQ(ads->isADShowing, before);
  }
  EXPECT_FALSE(ads->CanShowAppOpenAd());
  EXPECT_FALSE(Logged("Showing app open ad."));
}

TEST_F(ADMobShowTest, AnAdThatWaitedTooLongIsNoLongerShown) {
  // Set before the launch so that the start-up ads are loaded under this limit; the 61 seconds
  // below go one past it.
  net->SetExpirySeconds(60);
  LaunchAndLoad();
  ASSERT_TRUE(ads->IsRewardedAdLoaded());
  RunFor(61);
  EXPECT_FALSE(ads->IsRewardedAdLoaded());
  EXPECT_FALSE(ads->CanShowAppOpenAd());
  // An expired ad counts as not ready, so the show falls back to the panel exactly as it does for
  // a format that never loaded.
  ads->ShowRewardedAd();
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(Application::isPaused());
}

}  // namespace
}  // namespace cr::test
