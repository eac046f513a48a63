/*
 * Drives a simulated ad network through a hand-moved clock and checks what its loads, shows and
 * banners report. Nearly all cases share a fixture that gives each format a 0.5 s latency and
 * main-thread answers, so callbacks arrive while Advance runs and plain locals can record them. A
 * full-screen case loads an ad, installs its event handlers, shows it, then moves the clock and
 * compares the recorded events with the engine's pause state. Engine and Reachability hold static
 * state, which is why the fixture resets them around each test. The last case runs without the
 * fixture, because it mixes worker and main-thread answers.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "services/network/Reachability.h"

namespace cr {
namespace {

struct SimulatedAdNetworkTest : ::testing::Test {
  std::shared_ptr<SimulatedAdNetwork> net = std::make_shared<SimulatedAdNetwork>();

  void SetUp() override {
    Engine::Reset();
    // The close times in the tests derive from these 2 seconds: an ad watched to the end closes at
    // 2, one with the close-early outcome at 1.
    net->SetShowSeconds(2);
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                       AdFormat::RewardedInterstitial}) {
      SimulatedFormat cfg;
      cfg.latency = 0.5;
      // Main-thread answers let the callbacks write to test locals without a lock. The worker
      // thread has its own test at the end.
      cfg.thread = AnswerThread::Main;
      net->SetFormat(f, cfg);
    }
  }
  void TearDown() override {
    Engine::Reset();
    // The override set by the network test is static, so without this reset it would carry over
    // into the next test.
    Reachability::Reset();
  }

  void Configure(const std::string& format, const std::vector<std::string>& outcomes) {
    std::string error;
    // A failed ASSERT_TRUE leaves just this helper, and the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(net->Configure(format, outcomes, error)) << error;
  }
  // Loads one ad of `format` and advances past the latency; the ad, or nullptr on no fill.
  std::shared_ptr<FullScreenAd> LoadOne(AdFormat format) {
    // The callback writes to these locals by reference, so it has to run before this function
    // returns. That holds for a latency of at most 0.5 s with main-thread answers, as SetUp
    // configures it.
    std::shared_ptr<FullScreenAd> got;
    bool answered = false;
    net->Load(format, "unit", AdRequest{}, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
      got = std::move(ad);
      answered = true;
    });
    net->Advance(0.5);
    EXPECT_TRUE(answered);
    return got;
  }
  void AdvanceFor(double seconds, double step = 0.1) {
    // The margin absorbs rounding in the summed steps. AdvanceFor(0.9) should take nine steps, but
    // nine times 0.1 adds up to 0.8999999999999999, which is still below 0.9 and would cause a
    // tenth.
    for (double t = 0; t < seconds - 1e-9; t += step) net->Advance(step);
  }
};

TEST_F(SimulatedAdNetworkTest, LoadsAnswerAfterTheLatencyInTheConfiguredSequenceAndTheLastHolds) {
  // The latency token sets the delay of the format and takes no place in the answer sequence.
  // Three loads therefore get nofill, fill, and fill again, because the last outcome repeats.
  Configure("interstitial", {"nofill", "fill", "latency=1"});
  std::vector<std::string> answers;
  for (int i = 0; i < 3; ++i)
    net->Load(AdFormat::Interstitial, "unit", AdRequest{},
              [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                // The prefix "sim-interstitial-" is 17 characters long. Cutting there leaves out
                // the part of the id that the test does not fix.
                answers.push_back(ad ? ad->GetResponseInfo().responseId.substr(0, 17) : e->message);
              });
  // The two steps straddle the latency, 0.99 s before it and 1.01 s after it, so the check does
  // not depend on landing exactly on 1.
  net->Advance(0.99);
  EXPECT_TRUE(answers.empty());
  net->Advance(0.02);
  EXPECT_EQ(answers, (std::vector<std::string>{"No fill.", "sim-interstitial-", "sim-interstitial-"}));
  EXPECT_EQ(net->loadRequests(AdFormat::Interstitial), 3);
}

TEST_F(SimulatedAdNetworkTest, AShownAdPausesTheGameAndEndsAsItsOutcomeSays) {
  struct Case {
    const char* outcome;
    AdFormat format;
    bool pauses;
    double closesAfter;  // seconds after the show; < 0: never opens
    bool paysReward;
  };
  // The rows separate outcome from format: the "reward" outcome pays on a rewarded ad, but on an
  // interstitial it just means the ad runs its full 2 s.
  const Case cases[] = {{"reward", AdFormat::Rewarded, true, 2, true},
                        {"close-early", AdFormat::Rewarded, true, 1, false},
                        {"fail-open", AdFormat::Rewarded, false, -1, false},
                        {"reward", AdFormat::Interstitial, true, 2, false},
                        {"close-early", AdFormat::AppOpen, true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.outcome << " " << AdFormatName(c.format));
    Configure(AdFormatName(c.format), {c.outcome});
    std::shared_ptr<FullScreenAd> ad = LoadOne(c.format);
    ASSERT_TRUE(ad && ad->CanShowAd());
    std::vector<std::string> events;
    FullScreenAdEvents ev;
    ev.fullScreenContentOpened = [&] { events.push_back("opened"); };
    // Reading the pause state inside the handler records the order of two things that happen in
    // the same Advance, the close report and the resume.
    ev.fullScreenContentClosed = [&] { events.push_back(Application::isPaused() ? "closed while paused" : "closed"); };
    ev.fullScreenContentFailed = [&](const AdError&) { events.push_back("failed"); };
    ev.paid = [&](const AdValue& v) { events.push_back(v.value > 0 ? "paid" : "paid nothing"); };
    ad->SetEvents(ev);
    ad->Show([&](const AdReward&) { events.push_back("reward"); });
    // Checked before the clock moves: the pause has to take effect inside Show itself, and an ad
    // that fails to open must not pause at all.
    EXPECT_EQ(Application::isPaused(), c.pauses);
    EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
    if (c.closesAfter < 0) {
      net->Advance(0.1);
      EXPECT_EQ(events, std::vector<std::string>{"failed"});
      EXPECT_FALSE(net->showing());
      continue;
    }
    ASSERT_TRUE(net->showing());
    EXPECT_EQ(net->showing()->format, c.format);
    AdvanceFor(c.closesAfter - 0.1);
    EXPECT_TRUE(Application::isPaused()) << "still up just before its time";
    // The countdown runs towards the full 2 s even when the ad will close early. For a close at 1
    // s the clock stands at 0.9 and 1.1 s are left; for a close at 2 s it stands at 1.9 and 0.1 s
    // is left.
    EXPECT_NEAR(net->showing()->secondsLeft, 2 - (c.closesAfter - 0.1), 1e-6);
    // Goes from 0.1 s before the expected close to 0.1 s after it.
    AdvanceFor(0.2);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(net->showing());
    std::vector<std::string> expected{"opened", "paid"};
    // The reward has its place between the paid event and the close, so a handler for the close
    // can already know whether a reward was earned.
    if (c.paysReward) expected.push_back("reward");
    expected.push_back("closed while paused");  // the game resumes only after the close was reported
    EXPECT_EQ(events, expected);
  }
}

TEST_F(SimulatedAdNetworkTest, ThePlayerClosingARewardedAdBeforeTheCountdownEndsGetsNoReward) {
  std::shared_ptr<FullScreenAd> ad = LoadOne(AdFormat::Rewarded);
  bool rewarded = false;
  bool closed = false;
  FullScreenAdEvents ev;
  ev.fullScreenContentClosed = [&] { closed = true; };
  ad->SetEvents(ev);
  ad->Show([&](const AdReward&) { rewarded = true; });
  // Half of the 2 s countdown, so the reward is not yet due.
  net->Advance(1);
  net->Close();
  EXPECT_TRUE(net->showing()) << "the close is delivered with the clock";
  // A step of zero delivers what is waiting without moving the time, which shows that the close
  // does not wait for the countdown.
  net->Advance(0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(rewarded);
  EXPECT_FALSE(Application::isPaused());
  // Runs well past the 2 s mark, where a countdown left running would still have paid the reward.
  AdvanceFor(3);
  EXPECT_FALSE(rewarded) << "the countdown's own close does not come later";
}

TEST_F(SimulatedAdNetworkTest, ALoadedAdExpiresAndThenFailsToOpen) {
  net->SetExpirySeconds(10);
  std::shared_ptr<FullScreenAd> ad = LoadOne(AdFormat::Interstitial);
  // The 10 s count from the answer, not from the request. LoadOne used 0.5 s before it, so counted
  // from the request the ad would be 10.3 s old here and already expired.
  AdvanceFor(9.8);
  EXPECT_TRUE(ad->CanShowAd());
  AdvanceFor(0.3);
  EXPECT_FALSE(ad->CanShowAd());
  bool failed = false;
  FullScreenAdEvents ev;
  ev.fullScreenContentFailed = [&](const AdError&) { failed = true; };
  ad->SetEvents(ev);
  // Showing an expired ad does not pause the game, and the failure is reported through the events
  // once the clock is advanced, even by zero.
  ad->Show();
  EXPECT_FALSE(Application::isPaused());
  net->Advance(0);
  EXPECT_TRUE(failed);
}

TEST_F(SimulatedAdNetworkTest, ADestroyedAdReportsNothingMore) {
  std::shared_ptr<FullScreenAd> ad = LoadOne(AdFormat::Interstitial);
  int events = 0;
  FullScreenAdEvents ev;
  ev.fullScreenContentOpened = [&] { ++events; };
  ev.fullScreenContentClosed = [&] { ++events; };
  ad->SetEvents(ev);
  ad->Show();
  // Destroy comes before the clock moves. A count of zero at the end therefore also means that
  // Show did not report "opened" from inside the call.
  ad->Destroy();
  AdvanceFor(3);
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(Application::isPaused()) << "the game still resumes";
}

TEST_F(SimulatedAdNetworkTest, TheBannerLoadsOnceAskedAndShowsUntilHidden) {
  Configure("banner", {"fill"});
  std::shared_ptr<BannerView> view = net->CreateBannerView("banner-unit", AdSize::Banner(), AdPosition::Bottom);
  std::vector<std::string> events;
  BannerViewEvents ev;
  ev.loaded = [&] { events.push_back("loaded"); };
  ev.impressionRecorded = [&] { events.push_back("impression"); };
  ev.loadFailed = [&](const AdError&) { events.push_back("failed"); };
  view->SetEvents(ev);
  EXPECT_FALSE(net->bannerVisible());
  view->LoadAd(AdRequest{});
  net->Advance(0.5);
  // The impression follows the load within the same Advance, with no separate call to show the
  // banner.
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression"}));
  EXPECT_TRUE(net->bannerVisible());
  view->Hide();
  EXPECT_FALSE(net->bannerVisible());
  EXPECT_EQ(net->lastUnitId(AdFormat::Banner), "banner-unit");
}

// As a real network: without a connection a load fails with a network error, also one sent just
// before the connection went; once it is back, loads fill again.
TEST_F(SimulatedAdNetworkTest, WithoutANetworkLoadsFailWithANetworkError) {
  std::vector<std::string> answers;
  auto load = [&] {
    net->Load(AdFormat::Rewarded, "unit", AdRequest{}, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
      answers.push_back(ad ? std::string("filled") : e->ToString());
    });
  };
  std::shared_ptr<BannerView> banner = net->CreateBannerView("banner", AdSize::Banner(), AdPosition::Bottom);
  std::vector<std::string> bannerAnswers;
  BannerViewEvents bev;
  bev.loaded = [&] { bannerAnswers.push_back("loaded"); };
  bev.loadFailed = [&](const AdError& e) { bannerAnswers.push_back(e.message); };
  banner->SetEvents(bev);

  // This load goes out while the connection is still there and is due after it has gone, so it
  // gets the same error as the one sent offline.
  load();
  Reachability::SetOverride(false);
  load();
  banner->LoadAd(AdRequest{});
  net->Advance(0.5);
  Reachability::SetOverride(true);
  load();
  banner->LoadAd(AdRequest{});
  net->Advance(0.5);
  EXPECT_EQ(answers, (std::vector<std::string>{"Code: 4, Message: Network error., Domain: cr.ads",
                                               "Code: 4, Message: Network error., Domain: cr.ads", "filled"}));
  EXPECT_EQ(bannerAnswers, (std::vector<std::string>{"Network error.", "loaded"}));
}

TEST_F(SimulatedAdNetworkTest, ConfigureRejectsWhatItDoesNotKnowAndChangesNothing) {
  const SimulatedFormat before = net->format(AdFormat::Rewarded);
  // In the first list a valid token stands before the unknown one. Naming the vector type once
  // lets the other two lists take it over.
  for (std::vector<std::string> bad : {std::vector<std::string>{"fill", "maybe"}, {"latency=-1"}, {"latency=soon"}}) {
    std::string error;
    EXPECT_FALSE(net->Configure("rewarded", bad, error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(net->Configure("popup", {"fill"}, error));
  EXPECT_EQ(net->format(AdFormat::Rewarded).fills, before.fills);
  EXPECT_EQ(net->format(AdFormat::Rewarded).latency, before.latency);
  // Three kinds of token in one call: a latency, a thread and a show outcome. Each changes its own
  // setting and leaves the others alone.
  ASSERT_TRUE(net->Configure("rewarded", {"latency=0.25", "thread=worker", "close-early"}, error));
  EXPECT_EQ(net->format(AdFormat::Rewarded).latency, 0.25);
  EXPECT_EQ(net->format(AdFormat::Rewarded).thread, AnswerThread::Worker);
  EXPECT_EQ(net->format(AdFormat::Rewarded).fills, before.fills) << "no load token: the fills stay";
  EXPECT_EQ(net->format(AdFormat::Rewarded).shows, std::vector<ShowOutcome>{ShowOutcome::CloseEarly});
}

TEST_F(SimulatedAdNetworkTest, StopDropsWhatWasNotYetAnswered) {
  bool answered = false;
  net->Load(AdFormat::Rewarded, "unit", AdRequest{},
            [&](std::shared_ptr<FullScreenAd>, std::optional<AdError>) { answered = true; });
  EXPECT_EQ(net->pendingAnswers(), 1u);
  net->Stop();
  // Far beyond the 0.5 s latency, so an answer kept by Stop would have arrived by now.
  net->Advance(5);
  EXPECT_FALSE(answered);
}

TEST(SimulatedAdNetworkThreadTest, TheWorkerAnswersInDueOrderAndAdvanceWaitsForItsAnswers) {
  Engine::Reset();
  auto net = std::make_shared<SimulatedAdNetwork>();
  const std::thread::id mainThread = std::this_thread::get_id();
  // Guards order and threads, which callbacks append to from the worker as well as from this
  // thread.
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  // Latencies chosen so the answers come due out of request order; equal ones keep request order.
  const double latencies[] = {0.3, 0.1, 0.2, 0.1, 0.5};
  for (int i = 0; i < 5; ++i) {
    SimulatedFormat cfg;
    cfg.latency = latencies[i];
    cfg.thread = i == 2 ? AnswerThread::Main : AnswerThread::Worker;
    // The format is changed before each load, so a load has to keep the latency and thread that
    // were set when it was requested.
    net->SetFormat(AdFormat::Rewarded, cfg);
    net->Load(AdFormat::Rewarded, "unit", AdRequest{}, [&, i](std::shared_ptr<FullScreenAd>, std::optional<AdError>) {
      std::lock_guard lock(mutex);
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  std::size_t deliveredAfter[6];
  for (int step = 0; step < 6; ++step) {
    net->Advance(0.1);
    std::lock_guard lock(mutex);
    deliveredAfter[step] = order.size();
  }
  // Due times by request index: 1 and 3 at 0.1, 2 at 0.2, 0 at 0.3, 4 at 0.5. The running totals
  // are thus 2, 3, 4, then 4 again at 0.4 where nothing is due, then 5 and 5.
  const std::size_t expectedCounts[] = {2, 3, 4, 4, 5, 5};
  for (int step = 0; step < 6; ++step) EXPECT_EQ(deliveredAfter[step], expectedCounts[step]) << "step " << step;
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0, 4}));
  // Compares two conditions, so it fails both when answer 2 leaves the main thread and when
  // another answer arrives on it.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(threads[k] == mainThread, order[k] == 2) << "answer " << order[k];
  Engine::Reset();
}

}  // namespace
}  // namespace cr
