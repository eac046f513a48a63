// Start-up, load guards, retries with a growing random delay, the stuck-retry reset, unit ids.
#include <cmath>
#include <string>
#include <vector>

#include "AdsFixture.h"

namespace cr::test {
namespace {

using ADMobLoadTest = AdsFixture;

TEST_F(ADMobLoadTest, StartLoadsAppOpenBannerInterstitialAndRewardedButNotTheRewardedInterstitial) {
  LaunchAndLoad();
  for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
    EXPECT_EQ(net->loadRequests(f), 1) << AdFormatName(f);
  EXPECT_EQ(net->loadRequests(AdFormat::RewardedInterstitial), 0);
  EXPECT_TRUE(ads->CanShowAppOpenAd());
  EXPECT_TRUE(ads->IsRewardedAdLoaded());
  EXPECT_NE(ads->_interstitialAd, nullptr);
  EXPECT_FALSE(ads->isInterstitialLoading);
  EXPECT_FALSE(ads->isRewardedLoading);
  // The start-up lines, in the order the loads were asked for.
  std::vector<std::string> loading;
  // The prefix match at position 0 keeps "Loading ..." lines only, so the "Rewarded ad loaded with
  // response" lines of finished loads stay out. Vector equality then checks the order as well as
  // the set.
  for (const LogEntry& e : Debug::Since(0))
    if (e.text.rfind("Loading ", 0) == 0 || e.text == "Creating banner view") loading.push_back(e.text);
  EXPECT_EQ(loading, (std::vector<std::string>{"Loading the app open ad.", "Creating banner view", "Loading banner ad.",
                                               "Loading the interstitial ad.", "Loading the rewarded ad."}));
  EXPECT_TRUE(Logged("Rewarded ad loaded with response : Response ID: sim-rewarded-"));
  EXPECT_TRUE(Logged("Banner view loaded an ad with response : "));
}

TEST_F(ADMobLoadTest, OnlyTheGuardedFormatsIgnoreALoadWhileOneIsUnderWay) {
  struct Case {
    AdFormat format;
    void (*load)(ADMob&);
    int requests;  // after two more loads asked for in a row
  };
  // Start-up has already made one request per format, so the totals include it. A guarded format
  // takes the first extra load and drops the second, 1 + 1 = 2; app open takes both, 1 + 2 = 3.
  const Case cases[] = {{AdFormat::Interstitial, &ADMobTestAccess::LoadInterstitialAd, 2},
                        {AdFormat::Rewarded, &ADMobTestAccess::LoadRewardedAd, 2},
                        {AdFormat::AppOpen, &ADMobTestAccess::LoadAppOpenAd, 3}};
  LaunchAndLoad();
  for (const Case& c : cases) {
    SCOPED_TRACE(AdFormatName(c.format));
    c.load(*ads);
    c.load(*ads);
    RunFor(0.5);
    EXPECT_EQ(net->loadRequests(c.format), c.requests);
  }
  EXPECT_TRUE(ads->CanShowAppOpenAd()) << "the last app-open load holds its ad";
}

// The parameter: the scripted random draw r of every retry.
class ADMobRetryTest : public ADMobLoadTest, public ::testing::WithParamInterface<double> {};

// Steps the game frame by frame and notes the game time whenever the request counter moves, then
// compares the gaps with the formula. With r = 0.5 the three waits are 1.5, 3 and 6 seconds; with
// r = 0.999 they add up to just under 14, well inside the 30 seconds simulated.
TEST_P(ADMobRetryTest, FourFailedLoadsEndTheRetriesWithDelaysInTheirRanges) {
  // Each retry waits 0.5*2^n * (1 + r); the scripted draws put r at both ends of [0, 1).
  const double r = GetParam();
  // One scripted result serves all four loads: the last entry keeps applying once the list is used
  // up.
  Configure("interstitial", {"nofill"});
  Random::Script({r, r, r});
  Launch();
  std::vector<double> requestedAt;
  int seen = 0;
  for (double t = 0; t < 30; t += kFrame) {
    Tick();
    if (net->loadRequests(AdFormat::Interstitial) != seen) {
      seen = net->loadRequests(AdFormat::Interstitial);
      requestedAt.push_back(Time::time);
    }
  }
  // Must stop the test on failure, because the loop below reads requestedAt up to index 3.
  ASSERT_EQ(requestedAt.size(), 4u) << "the first load and three retries";
  EXPECT_EQ(ads->_retryCount[AdType::Interstitial], 3);
  for (int n = 1; n <= 3; ++n) {
    const double delay = 0.5 * std::pow(2, n) * (1 + r);
    // A retry's wait starts when the failure arrives, not when the load was asked for, so the
    // load's latency is taken off the gap.
    const double waited = requestedAt[n] - requestedAt[n - 1] - kLatency;
    EXPECT_GE(waited, delay - 1e-4) << "retry " << n;
    // Requests are only seen at frame boundaries, so a wait may overrun by a few frames but may
    // not end early; the small tolerance above absorbs rounding in the summed frame times.
    EXPECT_LT(waited, delay + 4 * kFrame) << "retry " << n;
    EXPECT_LT(delay, 0.5 * std::pow(2, n) * 2) << "inside [" << std::pow(2, n - 1) << ", " << std::pow(2, n) << ")";
  }
  EXPECT_EQ(Count("interstitial ad failed to load an ad with error : Code: 3, Message: No fill.", LogLevel::Error), 4);
}
// The top draw stays below 1 because the range is half open: r = 1 would give a third delay of
// exactly 8 seconds, outside [4, 8).
INSTANTIATE_TEST_SUITE_P(Draws, ADMobRetryTest, ::testing::Values(0.0, 0.5, 0.999),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return p.param == 0.0 ? "Lowest" : p.param == 0.5 ? "Middle" : "Highest";
                         });

TEST_F(ADMobLoadTest, RetryDelaysCountScaledGameTime) {
  Configure("rewarded", {"nofill", "fill"});
  Random::Script({0.0});
  Launch();
  Time::timeScale = 0.5f;  // the one-second wait takes two real seconds
  RunFor(2.0);
  // The wait begins only after the failed load has come back, so at two seconds it is still
  // running; the extra 0.3 seconds below lets it end.
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 1);
  RunFor(0.3);
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 2);
}

// Three loads lead to the first ad, then the reload after the close and its three retries make 3 +
// 4 = 7. Had the count stayed at 2, only one retry would be left and the total would stop at 5.
TEST_F(ADMobLoadTest, ASuccessfulLoadResetsTheCountSoALaterFailureGetsThreeRetriesAgain) {
  net->SetShowSeconds(1);
  Configure("rewarded", {"nofill", "nofill", "fill", "nofill"});
  Launch();
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAdLoaded(); }));
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 3);
  EXPECT_EQ(ads->_retryCount[AdType::Rewarded], 0);
  ads->ShowRewardedAd();
  RunFor(40);  // the close reloads; that load and its three retries fail
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 7);
  EXPECT_EQ(ads->_retryCount[AdType::Rewarded], 3);
}

TEST_F(ADMobLoadTest, ShowingAStuckRewardedFormatClearsItLoadsAgainAndStillShowsThePanel) {
  Configure("rewarded", {"nofill", "nofill", "nofill", "nofill", "fill"});
  Launch();
  // The draws are not scripted here, but the three waits are below 2, 4 and 8 seconds, so all
  // retries are over within this time whatever is drawn.
  RunFor(30);
  ASSERT_EQ(net->loadRequests(AdFormat::Rewarded), 4);
  ASSERT_EQ(ads->_retryCount[AdType::Rewarded], 3);
  ads->ShowRewardedAd();
  EXPECT_TRUE(Logged("Reward AD Deadlock Clear"));
  // Read before any frame has run, so the zero comes from the show request itself and not from the
  // load that succeeds later.
  EXPECT_EQ(ads->_retryCount[AdType::Rewarded], 0);
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(Application::isPaused()) << "that request shows no ad";
  RunFor(0.5);
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 5);
  EXPECT_TRUE(ads->IsRewardedAdLoaded());
}

TEST_F(ADMobLoadTest, ARetryStillPendingAfterAStuckResetKeepsTheAdThatResetLoaded) {
  // The count reaches 3 when the third retry is scheduled; a show request during its wait resets
  // the count and loads an ad, which the late retry must leave alone.
  Configure("rewarded", {"nofill", "nofill", "nofill", "fill"});
  Random::Script({0.0, 0.0, 0.0});
  Launch();
  // Three loads have failed and the third retry is waiting its 0.5 * 8 * (1 + 0) = 4 seconds. The
  // fourth scripted result, the fill, therefore goes to the load started by the reset.
  ASSERT_TRUE(RunUntil([&] { return ads->_retryCount[AdType::Rewarded] == 3; }));
  ASSERT_EQ(net->loadRequests(AdFormat::Rewarded), 3);
  ads->ShowRewardedAd();
  EXPECT_TRUE(Logged("Reward AD Deadlock Clear"));
  RunFor(0.5);
  ASSERT_TRUE(ads->IsRewardedAdLoaded());
  const std::shared_ptr<FullScreenAd> loaded = ads->_rewardedAd;
  RunFor(6);  // past the third retry's wait
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), 4);
  // Compares the object, since a late reload could also end with a loaded ad and pass the check on
  // the next line.
  EXPECT_EQ(ads->_rewardedAd, loaded);
  EXPECT_TRUE(ads->IsRewardedAdLoaded());
}

// The parameter: retries used before the show; only all three make the format count as stuck.
class ADMobStuckResetTest : public ADMobLoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(ADMobStuckResetTest, TheStuckResetNeedsAllThreeRetriesUsed) {
  const int used = GetParam();
  const bool reset = used == 3;
  Configure("interstitial", {"nofill"});
  Configure("rewarded", {"nofill"});
  Launch();
  // Long enough for the first load to fail, yet shorter than the first retry's minimum wait of one
  // second, so each format stands at one request when its coroutine is stopped.
  RunFor(0.5);
  ads->StopAllCoroutines();  // no automatic retry in the way
  ads->_retryCount[AdType::Rewarded] = used;
  ads->_retryCount[AdType::Interstitial] = used;
  // Drops the start-up errors, so the counts below cover the two show calls alone.
  Debug::Clear();
  ads->ShowRewardedAd();
  ads->ShowInterstitialAd();
  RunFor(0.05);
  EXPECT_EQ(Logged("Reward AD Deadlock Clear"), reset);
  EXPECT_EQ(Count("Interstitial ad is not ready yet.", LogLevel::Error), 1);
  EXPECT_EQ(Count("Deadlock"), reset ? 1 : 0) << "the interstitial's reset has no log line";
  // One request from the launch, plus one more only when the reset happened.
  EXPECT_EQ(net->loadRequests(AdFormat::Rewarded), reset ? 2 : 1);
  EXPECT_EQ(net->loadRequests(AdFormat::Interstitial), reset ? 2 : 1);
}
INSTANTIATE_TEST_SUITE_P(RetriesUsed, ADMobStuckResetTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Used"; });

// The first load and three retries make four requests. After that neither a show request nor a
// pause and resume asks for another, and the count stays at 3.
TEST_F(ADMobLoadTest, AStuckAppOpenFormatStaysUnloaded) {
  Configure("appopen", {"nofill"});
  Launch();
  RunFor(30);
  EXPECT_EQ(net->loadRequests(AdFormat::AppOpen), 4);
  ads->ShowAppOpenAd();
  Application::Pause();
  Application::Resume();
  RunFor(10);
  EXPECT_EQ(net->loadRequests(AdFormat::AppOpen), 4);
  EXPECT_EQ(ads->_retryCount[AdType::AppOpen], 3);
}

TEST_F(ADMobLoadTest, AFailedBannerLoadIsOnlyLogged) {
  Configure("banner", {"nofill"});
  LaunchAndLoad();
  RunFor(20);
  EXPECT_EQ(net->loadRequests(AdFormat::Banner), 1);
  EXPECT_EQ(Count("Banner view failed to load an ad with error : Code: 3", LogLevel::Error), 1);
  // Looks the key up with count because operator[] would insert a zero entry and make the size
  // check below fail. The other formats loaded at the first attempt and have no entry either.
  EXPECT_EQ(ads->_retryCount.count(AdType::Rewarded), 0u);
  EXPECT_EQ(ads->_retryCount.size(), 0u) << "the banner has no retry entry";
}

TEST_F(ADMobLoadTest, BannerShowHideAndDestroyLogAndActOnlyWhileAViewExists) {
  LaunchAndLoad();
  ASSERT_NE(ads->_bannerView, nullptr);
  EXPECT_TRUE(net->bannerVisible());
  ads->HideBanner();
  EXPECT_FALSE(net->bannerVisible());
  ads->ShowBanner();
  EXPECT_TRUE(net->bannerVisible());
  ads->DestroyBanner();
  EXPECT_EQ(ads->_bannerView, nullptr);
  EXPECT_FALSE(net->bannerVisible());
  // The same three calls again, now with no view: each must return without logging, which keeps
  // the totals below at 1.
  ads->ShowBanner();
  ads->HideBanner();
  ads->DestroyBanner();
  EXPECT_EQ(Count("Showing banner view."), 1);
  EXPECT_EQ(Count("Hiding banner view."), 1);
  EXPECT_EQ(Count("Destroying banner view."), 1);
}

TEST_F(ADMobLoadTest, UnitIdsComeFromTheSettingsAndTheTestSwitchActsAtTheNextLoad) {
  Settings s = GameSettingsDefaults();
  s.ads.android.interstitial = "from-settings/interstitial";
  s.ads.test.interstitial = "from-settings/test-interstitial";
  Settings::Set(s);
  LaunchAndLoad();
  EXPECT_EQ(ads->interId, "from-settings/interstitial");
  EXPECT_EQ(net->lastUnitId(AdFormat::Interstitial), "from-settings/interstitial");
  ads->isTestAD = true;
  // Flipping the switch sends no request, so the last id the network saw is still the one from
  // start-up.
  EXPECT_EQ(net->lastUnitId(AdFormat::Interstitial), "from-settings/interstitial");
  ADMobTestAccess::LoadInterstitialAd(*ads);
  RunFor(0.3);
  EXPECT_EQ(net->lastUnitId(AdFormat::Interstitial), "from-settings/test-interstitial");
}

// The parameter: the front-end drains the dispatcher at each frame start too.
class ADMobDrainTest : public ADMobLoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ADMobDrainTest, DispatcherDrainsOnceAFrameWhateverTheFrontEndDoes) {
  // Without this action the queue is emptied only by the game's own drain. With it there are two
  // drains in a frame, and the second must not run what the first one queued, or step would
  // already be 2 after one tick.
  if (!GetParam()) Engine::Get().RemoveFrameStartAction(drainAction);
  LaunchAndLoad();
  EXPECT_TRUE(ads->IsRewardedAdLoaded()) << "the loads went through the dispatcher";
  // An action queued by a drained action waits for the next frame's drain.
  int step = 0;
  MainThreadDispatcher::Instance().Enqueue([&] {
    step = 1;
    MainThreadDispatcher::Instance().Enqueue([&] { step = 2; });
  });
  Tick();
  EXPECT_EQ(step, 1);
  Tick();
  EXPECT_EQ(step, 2);
}
INSTANTIATE_TEST_SUITE_P(FrontEnd, ADMobDrainTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
  return p.param ? "AlsoDrains" : "DoesNotDrain";
});

TEST_F(ADMobLoadTest, ASecondManagerDestroysItselfAndTheFirstSurvivesSceneLoads) {
  LaunchAndLoad();
  // Made inside a frame, as a scene's objects are; the copy's Start comes before its object goes.
  const int action = Engine::Get().AddFrameStartAction([] { GameObject::Create("ADMob copy").AddComponent<ADMob>(); });
  Tick();
  // Removed after a single frame, otherwise every further frame would create another copy.
  Engine::Get().RemoveFrameStartAction(action);
  RunFor(0.5);
  EXPECT_EQ(ADMob::Instance(), ads);
  // The copy's Start has run by now, so a total of 1 shows that it asked for no load before going
  // away.
  EXPECT_EQ(net->loadRequests(AdFormat::Interstitial), 1) << "the copy started nothing";
  EXPECT_EQ(Engine::Get().FindIncludingInactive("ADMob copy"), nullptr);
  SceneManager::LoadScene("Next");
  Tick();
  EXPECT_EQ(ADMob::Instance(), ads);
  EXPECT_NE(Engine::Get().Find("ADMob"), nullptr);
}

}  // namespace
}  // namespace cr::test
