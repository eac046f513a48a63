// The reward hand-off: one registered callback, run on the main thread one frame after the reward,
// then forgotten; the load-failed panel when no rewarded ad is ready.
#include <string>
#include <vector>

#include "AdsFixture.h"

namespace cr::test {
namespace {

// Follows a reward from registration to callback: a test registers a callback, shows an ad, lets
// it close and runs one more frame. The callbacks do nothing but write their names into ran, so
// its contents and order tell which registrations were run. The slots are static members of the
// manager, and a new registration takes the place of the one before it. When no ad is ready the
// show calls lead to the load-failed panel instead, and the registered callback stays unused.
struct ADMobRewardTest : AdsFixture {
  std::vector<std::string> ran;

  void SetUp() override {
    AdsFixture::SetUp();
    net->SetShowSeconds(1);
  }
  ADCompleteDelegate Record(std::string name) {
    // The name is captured by value because the callback runs long after this function has
    // returned. It writes to the fixture, so it must not outlive the test.
    return [this, name] { ran.push_back(name); };
  }
  // Shows the rewarded ad and runs until the tick in which it closed and the game resumed.
  void WatchRewardedAd() {
    ads->ShowRewardedAd();
    // A fatal assertion leaves only this helper, not the test that called it. The game is paused
    // within the show call itself, so no frame is needed first.
    ASSERT_TRUE(Application::isPaused());
    ASSERT_TRUE(RunUntil([] { return !Application::isPaused(); }));
  }
};

TEST_F(ADMobRewardTest, OnlyTheLastRegistrationRunsOneFrameAfterTheReward) {
  LaunchAndLoad();
  ASSERT_TRUE(ads->IsRewardedAdLoaded());
  ads->AddMethodOnRewardAdComplete(Record("first"));
  ads->AddMethodOnRewardAdComplete(Record("second"));
  WatchRewardedAd();
  EXPECT_TRUE(ran.empty()) << "the hand-off waits one frame";
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_TRUE(ADMob::OnRewardAdComplete.empty());
  RunFor(1);
  EXPECT_EQ(ran.size(), 1u) << "a callback runs once";
}

TEST_F(ADMobRewardTest, ACallbackRegisteredDuringTheOneFrameWaitIsTheOneThatRuns) {
  LaunchAndLoad();
  ads->AddMethodOnRewardAdComplete(Record("before the ad"));
  WatchRewardedAd();
  // The slot is read after the wait rather than when the reward arrives, so a late registration
  // replaces the earlier one.
  ads->AddMethodOnRewardAdComplete(Record("during the wait"));
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"during the wait"});
}

TEST_F(ADMobRewardTest, ARegistrationMadeInsideTheCallbackIsLost) {
  LaunchAndLoad();
  ads->AddMethodOnRewardAdComplete([this] {
    ran.push_back("outer");
    // The slot is emptied after its callback has run, which wipes out whatever that callback
    // registered.
    ads->AddMethodOnRewardAdComplete(Record("inner"));
  });
  WatchRewardedAd();
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"outer"});
  EXPECT_TRUE(ADMob::OnRewardAdComplete.empty());
}

TEST_F(ADMobRewardTest, ASceneChangeDuringTheWaitDoesNotCancelTheHandOff) {
  LaunchAndLoad();
  ads->AddMethodOnRewardAdComplete(Record("reward"));
  WatchRewardedAd();
  // The change falls between the reward and the hand-off, so a wait tied to the old scene would
  // end here without running the callback.
  SceneManager::LoadScene("Next");
  Tick();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");
  EXPECT_EQ(ran, std::vector<std::string>{"reward"});
}

TEST_F(ADMobRewardTest, AnAdClosedEarlyRunsNothingAndTheNextRegistrationDropsTheCallback) {
  Configure("rewarded", {"close-early", "reward"});
  LaunchAndLoad();
  ads->AddMethodOnRewardAdComplete(Record("early"));
  WatchRewardedAd();
  RunFor(1);
  // The early close leaves the callback in its slot. It is dropped by the next registration, so
  // the paid ad below runs "paid" alone.
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(ads->IsRewardedAdLoaded()) << "closing reloaded the format";
  ads->AddMethodOnRewardAdComplete(Record("paid"));
  WatchRewardedAd();
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"paid"});
}

TEST_F(ADMobRewardTest, RemovingFromASlotLeavesTheOthersInOrder) {
  ADMob::CompleteSlot& slot = ADMob::OnRewardedInterstitialAdComplete;
  slot.Add(Record("a"));
  const auto b = slot.Add(Record("b"));
  slot.Add(Record("c"));
  slot.Remove(b);
  // Removing the same handle twice has no further effect; in particular it does not take out "c",
  // which moved up behind "a".
  slot.Remove(b);
  slot.Run();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
}

TEST_F(ADMobRewardTest, NoRewardedAdShowsThePanelForTwoRealSecondsNotExtendedByASecondFailure) {
  Configure("rewarded", {"nofill"});
  LaunchAndLoad();
  // Stopping scaled time also holds back the load retries, which wait in game time.
  Time::timeScale = 0;  // the panel counts real time
  ads->AddMethodOnRewardAdComplete(Record("never"));
  ads->ShowRewardedAd();
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(Application::isPaused()) << "no ad was shown";
  RunFor(1.0);
  ads->ShowRewardedAd();  // a second failure while the panel is up
  // 1.9 real seconds after the first failure the panel is still up; the next step reaches 2.05 and
  // it is gone. Had the second failure restarted the time, it would have stayed until 3.0.
  RunFor(0.9);
  EXPECT_TRUE(panelShown());
  RunFor(0.15);
  EXPECT_FALSE(panelShown()) << "two seconds from the first failure, not from the second";
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(ADMob::OnRewardAdComplete.empty()) << "the callback stays until the next registration";

  // The second failure started no timer of its own that could cut the next showing short.
  ads->ShowRewardedAd();
  EXPECT_TRUE(panelShown()) << "the same copy shows again";
  // This ends about 3.55 seconds after the first failure, past the 3.0 at which a timer from the
  // second would have fired and before the new showing ends at about 4.05.
  RunFor(1.5);
  EXPECT_TRUE(panelShown());
}

TEST_F(ADMobRewardTest, ThePanelGoesWithItsSceneAndTheNextFailureMakesANewOne) {
  Configure("rewarded", {"nofill"});
  LaunchAndLoad();
  ads->ShowRewardedAd();
  // The reference tests false once its object is destroyed, so it can be checked after the scene
  // has gone.
  Ref<GameObject> first = ads->_loadFailedPanel;
  SceneManager::LoadScene("Next");
  Tick();
  EXPECT_FALSE(first) << "the copy belonged to the boot scene";
  ads->ShowRewardedAd();
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(panel()->scene()->name, "Next");
}

TEST_F(ADMobRewardTest, NoRewardedInterstitialIsEverLoadedSoItsShowTakesTheNotReadyPath) {
  LaunchAndLoad();
  EXPECT_EQ(net->loadRequests(AdFormat::RewardedInterstitial), 0);
  // Three is the count at which a rewarded show would reset; this path must leave it untouched.
  ads->_retryCount[AdType::Rewarded] = 3;
  ads->AddMethodOnRewardedInterstitialAdComplete(Record("never"));
  ads->ShowRewardedInterstitialAd();
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(Logged("Reward AD Deadlock Clear")) << "no stuck-retry reset on this path";
  EXPECT_EQ(ads->_retryCount[AdType::Rewarded], 3);
}

TEST_F(ADMobRewardTest, ALoadedRewardedInterstitialPaysThroughItsOwnSlot) {
  LaunchAndLoad();
  ADMobTestAccess::LoadRewardedInterstitialAd(*ads);
  RunFor(0.3);
  // Checked first because the next line reads through the result.
  ASSERT_TRUE(net->lastRequest(AdFormat::RewardedInterstitial));
  EXPECT_EQ(net->lastRequest(AdFormat::RewardedInterstitial)->keywords,
            std::set<std::string>{Settings::Get().ads.rewardedInterstitialKeyword});
  // Both slots are filled so that a reward sent to the wrong one would show up in ran.
  ads->AddMethodOnRewardAdComplete(Record("rewarded slot"));
  ads->AddMethodOnRewardedInterstitialAdComplete(Record("rewarded interstitial slot"));
  ads->ShowRewardedInterstitialAd();
  ASSERT_TRUE(RunUntil([] { return !Application::isPaused(); }));
  Tick();
  EXPECT_EQ(ran, std::vector<std::string>{"rewarded interstitial slot"});
  EXPECT_TRUE(Logged("Rewarded interstitial ad full screen content closed."));
}

}  // namespace
}  // namespace cr::test
