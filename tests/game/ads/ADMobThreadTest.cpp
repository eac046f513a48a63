// The network answering on its worker thread: every answer really arrives off the main thread,
// every game callback and every change to the manager happens on the main thread, and the log is
// the same on every run. CI runs this suite under ThreadSanitizer (ctest -R Thread).
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "AdsFixture.h"

namespace cr::test {
namespace {

// Where the answers of the service came from.
struct AnswerThreads {
  // Guards ids, which the network's worker appends to while the test's own thread may be reading.
  std::mutex mutex;
  std::vector<std::thread::id> ids;
  void Record() {
    std::lock_guard lock(mutex);
    ids.push_back(std::this_thread::get_id());
  }
  // Hands out a copy made under the lock, so that the caller can walk through it without holding
  // the mutex.
  std::vector<std::thread::id> Snapshot() {
    std::lock_guard lock(mutex);
    return ids;
  }
};

// Forwards to the real ad and notes the thread of every event and reward.
class SpyAd : public FullScreenAd {
 public:
  SpyAd(std::shared_ptr<FullScreenAd> inner, std::shared_ptr<AnswerThreads> seen)
      : inner_(std::move(inner)), seen_(std::move(seen)) {}
  AdFormat format() const override { return inner_->format(); }
  bool CanShowAd() const override { return inner_->CanShowAd(); }
  void Show(std::function<void(const AdReward&)> onReward) override {
    // The lambda holds its own share of the recorder instead of pointing back at this object, so
    // it stays valid if the wrapper goes first. An empty callback is passed on as empty, so the
    // inner ad can still tell that none was given.
    inner_->Show(onReward ? [seen = seen_, onReward](const AdReward& r) {
      seen->Record();
      onReward(r);
    } : std::function<void(const AdReward&)>{});
  }
  void Destroy() override { inner_->Destroy(); }
  AdResponseInfo GetResponseInfo() const override { return inner_->GetResponseInfo(); }
  void SetEvents(FullScreenAdEvents e) override {
    // The wrapper is never empty, so an event is noted even when the manager set no handler for
    // it; that is why f is tested before the call.
    auto wrap0 = [seen = seen_](std::function<void()> f) -> std::function<void()> {
      return [seen, f] {
        seen->Record();
        if (f) f();
      };
    };
    e.impressionRecorded = wrap0(e.impressionRecorded);
    e.clicked = wrap0(e.clicked);
    e.fullScreenContentOpened = wrap0(e.fullScreenContentOpened);
    e.fullScreenContentClosed = wrap0(e.fullScreenContentClosed);
    // Whatever else e carries goes on unwrapped, on the thread the network chose.
    inner_->SetEvents(std::move(e));
  }

 private:
  std::shared_ptr<FullScreenAd> inner_;
  std::shared_ptr<AnswerThreads> seen_;
};

class SpyService : public AdService {
 public:
  SpyService(std::shared_ptr<SimulatedAdNetwork> net, std::shared_ptr<AnswerThreads> seen)
      : net_(std::move(net)), seen_(std::move(seen)) {}
  void Initialize(std::function<void()> done) override {
    net_->Initialize([seen = seen_, done] {
      // Noted before forwarding, while still on the answering thread; done may pass the work on to
      // another.
      seen->Record();
      done();
    });
  }
  void Load(AdFormat f, const std::string& id, const AdRequest& r, LoadCompletion done) override {
    net_->Load(f, id, r, [seen = seen_, done](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
      seen->Record();
      // A missing ad stays null, so the manager sees a failed load as a failure. A loaded ad is
      // wrapped here so that its later events are noted too.
      done(ad ? std::make_shared<SpyAd>(ad, seen) : nullptr, e);
    });
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& id, AdSize s, AdPosition p) override {
    // The banner view is returned unwrapped, so its events are not in the record.
    return net_->CreateBannerView(id, s, p);
  }

 private:
  std::shared_ptr<SimulatedAdNetwork> net_;
  std::shared_ptr<AnswerThreads> seen_;
};

struct ADMobThreadTest : AdsFixture {
  std::shared_ptr<AnswerThreads> answers = std::make_shared<AnswerThreads>();
  // Taken when the fixture is built, on the thread that also runs the test body and its frames.
  std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> callbackThreads;

  void SetUp() override {
    AdsFixture::SetUp();
    net->SetInitialize(0.05, AnswerThread::Worker);
    net->SetShowSeconds(1);
    for (AdFormat f : kAllFormats) {
      // Each format's settings are read, changed in one field and written back, which keeps the
      // rest as the fixture left them.
      SimulatedFormat cfg = net->format(f);
      cfg.thread = AnswerThread::Worker;
      net->SetFormat(f, cfg);
    }
    // Installed before PlaySession launches the manager, so the very first answer already goes
    // through the spy.
    Ads::SetService(std::make_shared<SpyService>(net, answers));
  }

  // A session: rewards, an early close, an interstitial, an app-open ad after a resume, and an
  // interstitial format that fails and retries, all answered on the worker.
  void PlaySession() {
    // The second of the three ads is closed early, so three registrations lead to two callbacks.
    Configure("rewarded", {"reward", "close-early", "reward"});
    // The start-up load fills. The reload after the interstitial closes fails, and so do its three
    // retries, since the last outcome repeats: four errors.
    Configure("interstitial", {"fill", "nofill"});
    // These draws give waits of 0.5 * 2 * 1.25 = 1.25, 0.5 * 4 * 1.5 = 3 and 0.5 * 8 * 1.75 = 7
    // seconds, 11.25 together, which fits in the twenty seconds run at the end.
    Random::Script({0.25, 0.5, 0.75});
    LaunchAndLoad();
    ads->EnableTimedInterstitalAds = false;
    for (int i = 0; i < 3; ++i) {
      ads->AddMethodOnRewardAdComplete([this] { callbackThreads.push_back(std::this_thread::get_id()); });
      ads->ShowRewardedAd();
      ASSERT_TRUE(RunUntil([] { return !Application::isPaused(); }));
      // Leaves time for the one-frame hand-off and for the reload that the next round shows.
      RunFor(0.5);
    }
    ads->ShowInterstitialAd();
    ASSERT_TRUE(RunUntil([] { return !Application::isPaused(); }));
    Application::Pause();
    Application::Resume();
    ASSERT_TRUE(RunUntil([] { return !Application::isPaused(); }));
    RunFor(20);
  }
};

TEST_F(ADMobThreadTest, WorkerAnswersReachTheGameOnlyOnTheMainThread) {
  PlaySession();
  const std::vector<std::thread::id> seen = answers->Snapshot();
  // Without this the loop below would pass on an empty record.
  ASSERT_FALSE(seen.empty());
  for (std::thread::id id : seen) EXPECT_NE(id, mainThread) << "the network answered on the main thread";
  EXPECT_EQ(callbackThreads, (std::vector<std::thread::id>{mainThread, mainThread}))
      << "two paid rewards, each callback on the main thread";
  // Of all the resumes in the session, only the one that followed no ad brings up an app-open ad;
  // those at the close of an ad do not.
  EXPECT_EQ(Count("Showing app open ad."), 1);
  EXPECT_EQ(Count("interstitial ad failed to load an ad with error : ", LogLevel::Error), 4);
  EXPECT_EQ(ads->_retryCount[AdType::Interstitial], 3);
}

TEST_F(ADMobThreadTest, TheSameSessionGivesTheSameLogOnEveryRun) {
  auto session = [this] {
    PlaySession();
    std::vector<std::string> lines;
    for (const LogEntry& e : Debug::Since(0)) lines.push_back(e.text);
    return lines;
  };
  const std::vector<std::string> first = session();
  // Guards against a session that stopped early and gave short logs that would still match.
  ASSERT_GT(first.size(), 30u);
  for (int run = 0; run < 3; ++run) {
    // Rebuilds the fixture by hand between runs. The loop has to end on a set-up state, because
    // GoogleTest calls TearDown once more after the test body.
    TearDown();
    SetUp();
    // This list belongs to the test object, which stays the same across the runs, so it is emptied
    // here.
    callbackThreads.clear();
    EXPECT_EQ(session(), first) << "run " << run;
  }
}

}  // namespace
}  // namespace cr::test
