/*
 * Plays the part of an ad network on a private clock. A load or show call draws its scripted
 * outcome at once and queues a closure in Impl; Advance moves the clock and runs the closures that
 * have fallen due, on the caller's thread or on a worker it waits for. Full-screen ads and banner
 * views keep their own state behind their own mutex and reach Impl through a weak pointer, so one
 * that outlives the network does nothing. Impl's mutex is released before a callback runs, because
 * callbacks may load, show or close again.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Compat.h"
#include "engine/scene/Application.h"
#include "services/network/Reachability.h"

namespace cr {
namespace {

// The size of the per-format arrays in Impl. Index uses the enum value as the position without a
// check, so a new AdFormat needs this raised, and an entry in ParseFormat and PaidMicros.
constexpr std::size_t kFormats = 5;
std::size_t Index(AdFormat f) { return static_cast<std::size_t>(f); }

std::optional<AdFormat> ParseFormat(const std::string& name) {
  for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                     AdFormat::RewardedInterstitial})
    if (name == AdFormatName(f)) return f;
  return std::nullopt;
}

bool IsRewardedKind(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// Revenue per impression in micros, roughly in the proportions real formats pay.
std::int64_t PaidMicros(AdFormat f) {
  switch (f) {
    case AdFormat::AppOpen: return 4000;
    case AdFormat::Banner: return 500;
    case AdFormat::Interstitial: return 8000;
    case AdFormat::Rewarded: return 15000;
    case AdFormat::RewardedInterstitial: return 12000;
  }
  // Reached only by a value outside the enumerators; without a default label compilers can warn
  // when a format is left out.
  return 0;
}

// The last entry is never erased, so it repeats: {false, true} answers false, true, true and so
// on. It changes the sequence, so callers hold Impl's mutex.
template <typename T>
T TakeNext(std::vector<T>& sequence, T fallback) {
  if (sequence.empty()) return fallback;
  // Spelled T rather than auto: front() of a vector<bool> is a proxy into the vector, which the
  // erase below would change.
  T v = sequence.front();
  if (sequence.size() > 1) sequence.erase(sequence.begin());
  return v;
}

const AdError kNoFill{3, "No fill."};
const AdError kNotReady{1, "The ad was already shown, destroyed or has expired."};
const AdError kOpenFailed{2, "The ad could not open full screen content."};
// What a load gets while the device has no network, as from a real ad network.
const AdError kNetworkError{4, "Network error."};

// Declared early so that Impl can name them; the Impl methods that use their members are defined
// after both classes.
class SimFullScreenAd;
class SimBannerView;

}  // namespace

// ---- the network's state ----------------------------------------------------------------------

struct SimulatedAdNetwork::Impl : std::enable_shared_from_this<SimulatedAdNetwork::Impl> {
  // `due` is an absolute time on the network's clock, and `seq` settles ties, so answers due at
  // the same moment run in the order they were scheduled.
  struct Answer {
    double due = 0;
    std::uint64_t seq = 0;
    AnswerThread thread = AnswerThread::Worker;
    std::function<void()> fn;
  };
  // `id` tells this showing from a later one, so that a close queued for one ad cannot end
  // another.
  struct Showing {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    double startedAt = 0;
    double total = 0;
    bool rewardEligible = false;  // a rewarded kind whose outcome is the reward
    std::function<void(const AdReward&)> onReward;
    // Keeps the ad alive while it is on screen, even if the game has let go of it.
    std::shared_ptr<FullScreenAd> ad;
  };
  // For banners the count comes from LoadBanner and the unit id from CreateBannerView; `request`
  // stays empty for them.
  struct Asked {
    int loads = 0;
    std::optional<std::string> unitId;
    std::optional<AdRequest> request;
  };

  // Guards the simulation's state down to `stopped`; the worker's handshake has its own mutex. It
  // is not recursive, so Schedule, ThreadOf and Now must not be called with it held.
  mutable std::mutex mutex;
  std::array<SimulatedFormat, kFormats> formats;
  std::array<Asked, kFormats> asked;
  double clock = 0;
  double initLatency = 0.2;
  AnswerThread initThread = AnswerThread::Worker;
  double showSeconds = 5;
  double expirySeconds = 3600;
  std::vector<Answer> answers;
  std::uint64_t nextSeq = 1;
  // Shared by loads, banners and showings, so no two of them get the same number. A load that is
  // not filled uses one up too.
  std::uint64_t nextAdId = 1;
  std::optional<Showing> showing;
  std::weak_ptr<BannerView> banner;  // the latest banner view made
  // Set by Stop and never cleared: from then on Schedule drops what it is given and Advance
  // returns at once.
  bool stopped = false;

  // The worker: runs one answer at a time and reports when it is done.
  std::mutex workerMutex;
  std::condition_variable workerCv;
  std::function<void()> job;
  // False from the moment RunOnWorker hands over a job until the worker has finished it; both
  // sides wait on this flag.
  bool jobDone = true;
  bool workerQuit = false;
  std::thread worker;

  ~Impl() { StopWorker(); }

  // With the clock at 10, a delay of 0.5 is due at 10.5, and a negative delay counts as 0. Even a
  // delay of 0 does not run the answer here: it waits for Advance, or for the Advance under way
  // when an answer schedules it.
  void Schedule(double delay, AnswerThread thread, std::function<void()> fn) {
    std::lock_guard lock(mutex);
    if (stopped) return;
    answers.push_back({clock + std::max(0.0, delay), nextSeq++, thread, std::move(fn)});
  }
  AnswerThread ThreadOf(AdFormat f) const {
    std::lock_guard lock(mutex);
    return formats[Index(f)].thread;
  }
  double Now() const {
    std::lock_guard lock(mutex);
    return clock;
  }

  // Blocks until the worker has run `fn`, which is what keeps worker answers in order with
  // main-thread ones. The thread starts with the first worker answer; it cannot look at `job`
  // before the wait below releases the mutex, so it finds the job in place.
  void RunOnWorker(std::function<void()> fn) {
    std::unique_lock lock(workerMutex);
    if (!worker.joinable()) {
      workerQuit = false;
      worker = std::thread([this] { WorkerLoop(); });
    }
    job = std::move(fn);
    jobDone = false;
    workerCv.notify_all();
    workerCv.wait(lock, [this] { return jobDone; });
  }
  void WorkerLoop() {
    std::unique_lock lock(workerMutex);
    for (;;) {
      workerCv.wait(lock, [this] { return workerQuit || !jobDone; });
      // A waiting job comes before the quit flag, so RunOnWorker is not left waiting for a job
      // that was never run.
      if (!jobDone) {
        std::function<void()> fn = std::move(job);
        job = nullptr;
        // Unlocked while the answer runs, because the answer may call Stop, and StopWorker takes
        // this mutex.
        lock.unlock();
        fn();
        fn = nullptr;  // captured state goes on this thread, before the main thread goes on
        lock.lock();
        jobDone = true;
        workerCv.notify_all();
        continue;
      }
      if (workerQuit) return;
    }
  }
  void StopWorker() {
    {
      std::lock_guard lock(workerMutex);
      workerQuit = true;
    }
    workerCv.notify_all();
    // A thread cannot join itself. When an answer on the worker stops the network, only the flag
    // is set, and the loop returns once that answer is done.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  }

  // The clock jumps to its new time before anything runs. After Advance(2) from 0, an answer due
  // at 0.5 already sees Now() as 2, and a reload it makes with a latency of 0.5 is due at 2.5, not
  // at 1.
  void Advance(double seconds) {
    // Answers that fall due while others run (a reload after a close) are delivered in this call.
    for (bool first = true;; first = false) {
      Answer next;
      {
        std::lock_guard lock(mutex);
        if (first) {
          if (stopped) return;
          clock += std::max(0.0, seconds);
        }
        // Searched afresh each round, because the answer just run may have added entries or
        // cleared them.
        auto it = std::min_element(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) {
          return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        // The small slack absorbs rounding: ten ticks of 0.1 add up to slightly less than 1, and
        // an answer due at 1 would otherwise wait another tick. `stopped` is tested again as an
        // answer may have called Stop.
        if (it == answers.end() || it->due > clock + 1e-9 || stopped) return;
        // Taken out of the queue before it runs, so it is delivered once and can itself schedule
        // without disturbing the entry in use.
        next = std::move(*it);
        answers.erase(it);
      }
      if (next.thread == AnswerThread::Worker && kThreads) {
        RunOnWorker(std::move(next.fn));
      } else {
        next.fn();
      }
    }
  }

  void Show(const std::shared_ptr<SimFullScreenAd>& ad, std::function<void(const AdReward&)> onReward);
  void CloseShowing(std::uint64_t id, bool byPlayer);
  void LoadBanner(const std::shared_ptr<SimBannerView>& view);
};

namespace {

// ---- a loaded full-screen ad ------------------------------------------------------------------

class SimFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<SimFullScreenAd> {
 public:
  // Moves forward only: Ready to Shown, and either of them to Destroyed. Expiry is not a state;
  // CanShowAd works it out from the clock.
  enum class State { Ready, Shown, Destroyed };

  SimFullScreenAd(std::weak_ptr<SimulatedAdNetwork::Impl> net, AdFormat format, std::uint64_t id, double loadedAt)
      : net_(std::move(net)), format_(format), loadedAt_(loadedAt) {
    info_.responseId = fmt::format("sim-{}-{}", AdFormatName(format), id);
    info_.adapter = "SimulatedAdNetwork";
  }

  AdFormat format() const override { return format_; }

  // With an expiry of 3600, an ad loaded at 100 can be shown until just before 3700; at 3700 it is
  // too old.
  bool CanShowAd() const override {
    {
      std::lock_guard lock(mutex_);
      if (state_ != State::Ready) return false;
    }
    // The ad's own mutex is released before the network's is taken. showing() nests them the other
    // way round, network first and then rewardText(), so holding both here could deadlock.
    auto net = net_.lock();
    if (!net) return false;
    std::lock_guard lock(net->mutex);
    return net->clock - loadedAt_ < net->expirySeconds;
  }

  // Needs the ad to be owned by a shared_ptr, as Load makes it. The result, a refusal included,
  // comes later through the events.
  void Show(std::function<void(const AdReward&)> onReward) override {
    if (auto net = net_.lock()) net->Show(shared_from_this(), std::move(onReward));
  }

  // Only marks the ad. If it is on screen the countdown still runs and the application is still
  // resumed at its end, but no more events or reward reach the game.
  void Destroy() override {
    std::lock_guard lock(mutex_);
    state_ = State::Destroyed;
  }

  AdResponseInfo GetResponseInfo() const override { return info_; }

  // Fire looks the handler up at delivery, so handlers set after Show but before the next Advance
  // still receive its events.
  void SetEvents(FullScreenAdEvents events) override {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }

  void SetRewardText(std::string text) override {
    std::lock_guard lock(mutex_);
    rewardText_ = std::move(text);
  }
  std::string rewardText() const override {
    std::lock_guard lock(mutex_);
    return rewardText_;
  }

  // Marks the ad used; false when it could not be shown any more.
  bool TakeForShow() {
    if (!CanShowAd()) return false;
    std::lock_guard lock(mutex_);
    // Checked again because CanShowAd let go of the lock: of two threads that both passed it, one
    // finds Ready and the other gets false.
    if (state_ != State::Ready) return false;
    state_ = State::Shown;
    return true;
  }

  // Calls one event handler, unless the ad was destroyed (a destroyed ad reports nothing more).
  template <typename F, typename... Args>
  void Fire(F FullScreenAdEvents::*handler, Args&&... args) {
    // Copied under the lock and called outside it, so a handler can destroy the ad or replace its
    // events without deadlock.
    F fn;
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Destroyed) return;
      fn = events_.*handler;
    }
    if (fn) fn(std::forward<Args>(args)...);
  }

  bool destroyed() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Destroyed;
  }

 private:
  // Weak, because the network holds the ad in `showing`; owning pointers both ways would be a
  // cycle.
  std::weak_ptr<SimulatedAdNetwork::Impl> net_;
  const AdFormat format_;
  const double loadedAt_;
  // Written only in the constructor, which is why GetResponseInfo reads it without the lock.
  AdResponseInfo info_;
  mutable std::mutex mutex_;
  State state_ = State::Ready;
  FullScreenAdEvents events_;
  std::string rewardText_;
};

// ---- the banner -------------------------------------------------------------------------------

class SimBannerView : public BannerView, public std::enable_shared_from_this<SimBannerView> {
 public:
  explicit SimBannerView(std::weak_ptr<SimulatedAdNetwork::Impl> net) : net_(std::move(net)) {}

  // The request is not recorded. Each call queues an answer of its own.
  void LoadAd(const AdRequest&) override {
    if (auto net = net_.lock()) net->LoadBanner(shared_from_this());
  }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  void Destroy() override {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
  }
  // True even before an ad has loaded; showingAnAd() also asks for one.
  bool visible() const override {
    std::lock_guard lock(mutex_);
    return visible_ && !destroyed_;
  }
  AdResponseInfo GetResponseInfo() const override {
    std::lock_guard lock(mutex_);
    return info_;
  }
  void SetEvents(BannerViewEvents events) override {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }

  void Loaded(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    info_.responseId = fmt::format("sim-banner-{}", id);
    info_.adapter = "SimulatedAdNetwork";
    loaded_ = true;
  }
  bool showingAnAd() const {
    std::lock_guard lock(mutex_);
    return loaded_ && visible_ && !destroyed_;
  }

  // Works as the full-screen ad's Fire does: nothing after Destroy, and the handler runs with the
  // mutex free.
  template <typename F, typename... Args>
  void Fire(F BannerViewEvents::*handler, Args&&... args) {
    F fn;
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      fn = events_.*handler;
    }
    if (fn) fn(std::forward<Args>(args)...);
  }

 private:
  void SetVisible(bool v) {
    std::lock_guard lock(mutex_);
    visible_ = v;
  }

  std::weak_ptr<SimulatedAdNetwork::Impl> net_;
  mutable std::mutex mutex_;
  BannerViewEvents events_;
  AdResponseInfo info_;
  bool visible_ = true;  // a banner view shows itself once it has an ad
  // Stays true after the first fill: a later load that fails leaves the earlier ad showing.
  bool loaded_ = false;
  bool destroyed_ = false;
};

}  // namespace

// Uses the ad up, draws the outcome, records the showing, pauses the application and queues the
// opening events and the close. An ad that is refused takes no entry from `shows`; one that fails
// to open does, and cannot be shown again.
void SimulatedAdNetwork::Impl::Show(const std::shared_ptr<SimFullScreenAd>& ad,
                                    std::function<void(const AdReward&)> onReward) {
  const AdFormat f = ad->format();
  const AnswerThread thread = ThreadOf(f);
  if (!ad->TakeForShow()) {
    Schedule(0, thread, [ad] { ad->Fire(&FullScreenAdEvents::fullScreenContentFailed, kNotReady); });
    return;
  }
  ShowOutcome outcome;
  std::uint64_t id;
  double total;
  {
    std::lock_guard lock(mutex);
    outcome = TakeNext(formats[Index(f)].shows, ShowOutcome::Reward);
    id = nextAdId++;
    total = showSeconds;
  }
  if (outcome == ShowOutcome::FailOpen) {
    Schedule(0, thread, [ad] { ad->Fire(&FullScreenAdEvents::fullScreenContentFailed, kOpenFailed); });
    return;
  }
  {
    std::lock_guard lock(mutex);
    // The default outcome is Reward for every format, so the kind is checked too: an interstitial
    // with that outcome just runs its full countdown.
    showing =
        Showing{id, f, clock, total, IsRewardedKind(f) && outcome == ShowOutcome::Reward, std::move(onReward), ad};
  }
  // A full-screen ad takes the phone's screen: the game is paused until the ad closes.
  Application::Pause();
  Schedule(0, thread, [ad, f] {
    ad->Fire(&FullScreenAdEvents::fullScreenContentOpened);
    ad->Fire(&FullScreenAdEvents::impressionRecorded);
    ad->Fire(&FullScreenAdEvents::paid, AdValue{PaidMicros(f), "USD"});
  });
  // With a total of 5, an early close comes after 2.5 seconds. It was not marked eligible above,
  // so it pays nothing.
  const double closesAfter = outcome == ShowOutcome::CloseEarly ? total / 2 : total;
  // The closure sits in Impl's own queue, so an owning pointer would keep Impl alive through
  // itself.
  std::weak_ptr<Impl> self = weak_from_this();
  Schedule(closesAfter, AnswerThread::Main, [self, id] {
    if (auto net = self.lock()) net->CloseShowing(id, false);
  });
}

// Reached from the countdown and from the player's Close. Whichever runs first takes the showing;
// the other finds it empty, or finds another id, and does nothing.
void SimulatedAdNetwork::Impl::CloseShowing(std::uint64_t id, bool byPlayer) {
  std::optional<Showing> closing;
  {
    std::lock_guard lock(mutex);
    if (!showing || showing->id != id) return;
    closing = std::move(showing);
    showing.reset();
  }
  const bool countdownDone = clock - closing->startedAt + 1e-9 >= closing->total;
  // For a rewarded ad of 5 seconds started at 10, a player's close at 12 earns nothing and one at
  // 15 earns the reward. The timed close needs no such test, since an early one was never
  // eligible.
  const bool reward = closing->rewardEligible && (!byPlayer || countdownDone);
  auto ad = std::static_pointer_cast<SimFullScreenAd>(closing->ad);
  Schedule(0, formats[Index(closing->format)].thread, [ad, reward, onReward = std::move(closing->onReward)] {
    // The reward comes before the close event, so a game that acts on the close already knows
    // whether it was earned.
    if (reward && onReward && !ad->destroyed()) onReward(AdReward{"coins", 10});
    ad->Fire(&FullScreenAdEvents::fullScreenContentClosed);
  });
  // Back to the game only once the close has been reported, as on a phone.
  Schedule(0, AnswerThread::Main, [] { Application::Resume(); });
}

// The fill, latency and thread are fixed at the call, while reachability is read at delivery. The
// closure owns the view, so it lives at least until its answer.
void SimulatedAdNetwork::Impl::LoadBanner(const std::shared_ptr<SimBannerView>& view) {
  bool fill;
  double latency;
  AnswerThread thread;
  std::uint64_t id;
  {
    std::lock_guard lock(mutex);
    SimulatedFormat& cfg = formats[Index(AdFormat::Banner)];
    fill = TakeNext(cfg.fills, true);
    latency = cfg.latency;
    thread = cfg.thread;
    id = nextAdId++;
    ++asked[Index(AdFormat::Banner)].loads;
  }
  Schedule(latency, thread, [view, fill, id] {
    // No network outranks the script, but the load has already used up its entry in `fills`.
    if (!Reachability::reachable()) {
      view->Fire(&BannerViewEvents::loadFailed, kNetworkError);
      return;
    }
    if (!fill) {
      view->Fire(&BannerViewEvents::loadFailed, kNoFill);
      return;
    }
    // Stored before the event, so a `loaded` handler can read the response info. Visibility is
    // tested after that handler, so one that hides or destroys the banner prevents the impression
    // and the payment.
    view->Loaded(id);
    view->Fire(&BannerViewEvents::loaded);
    if (view->showingAnAd()) {
      view->Fire(&BannerViewEvents::impressionRecorded);
      view->Fire(&BannerViewEvents::paid, AdValue{PaidMicros(AdFormat::Banner), "USD"});
    }
  });
}

// ---- SimulatedAdNetwork -----------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork() : impl_(std::make_shared<Impl>()) {}

SimulatedAdNetwork::~SimulatedAdNetwork() { Stop(); }

void SimulatedAdNetwork::Initialize(std::function<void()> onComplete) {
  double latency;
  AnswerThread thread;
  {
    std::lock_guard lock(impl_->mutex);
    latency = impl_->initLatency;
    thread = impl_->initThread;
  }
  impl_->Schedule(latency, thread, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                              LoadCompletion onComplete) {
  // Refused through the callback like other failures. It is not counted in loadRequests and uses
  // no fill entry.
  if (format == AdFormat::Banner) {
    impl_->Schedule(0, AnswerThread::Main, [onComplete] {
      if (onComplete) onComplete(nullptr, AdError{0, "Banners load through a banner view."});
    });
    return;
  }
  bool fill;
  double latency;
  AnswerThread thread;
  std::uint64_t id;
  {
    std::lock_guard lock(impl_->mutex);
    SimulatedFormat& cfg = impl_->formats[Index(format)];
    fill = TakeNext(cfg.fills, true);
    latency = cfg.latency;
    thread = cfg.thread;
    id = impl_->nextAdId++;
    Impl::Asked& a = impl_->asked[Index(format)];
    ++a.loads;
    a.unitId = unitId;
    a.request = request;
  }
  std::weak_ptr<Impl> net = impl_;
  impl_->Schedule(latency, thread, [net, format, fill, id, onComplete = std::move(onComplete)] {
    if (!onComplete) return;
    // The device's state when the answer comes: a load sent just before the network went also fails.
    if (!Reachability::reachable()) {
      onComplete(nullptr, kNetworkError);
      return;
    }
    if (!fill) {
      onComplete(nullptr, kNoFill);
      return;
    }
    auto self = net.lock();
    if (!self) return;
    // The ad's age starts when the answer is delivered, not when the load was asked for.
    onComplete(std::make_shared<SimFullScreenAd>(net, format, id, self->Now()), std::nullopt);
  });
}

// The caller owns the view. The network watches just the newest one for bannerVisible(); older
// ones still load and report.
std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& unitId, AdSize, AdPosition) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->asked[Index(AdFormat::Banner)].unitId = unitId;
  }
  auto view = std::make_shared<SimBannerView>(impl_);
  std::lock_guard lock(impl_->mutex);
  impl_->banner = view;
  return view;
}

// Starts both sequences afresh. Answers already queued keep the latency, thread and fill they were
// given.
void SimulatedAdNetwork::SetFormat(AdFormat format, SimulatedFormat settings) {
  std::lock_guard lock(impl_->mutex);
  impl_->formats[Index(format)] = std::move(settings);
}

// The sequences returned are what is left of them, as used entries are gone.
SimulatedFormat SimulatedAdNetwork::format(AdFormat format) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->formats[Index(format)];
}

// Works on a copy that is stored at the very end, so an error at the last token leaves the format
// as it was. {"nofill", "fill", "latency=2"} makes the first load fail and later ones fill, each
// after 2 seconds.
bool SimulatedAdNetwork::Configure(const std::string& formatName, const std::vector<std::string>& outcomes,
                                   std::string& error) {
  const std::optional<AdFormat> f = ParseFormat(formatName);
  if (!f) {
    error = fmt::format("unknown ad format '{}'", formatName);
    return false;
  }
  SimulatedFormat cfg = format(*f);
  std::vector<bool> fills;
  std::vector<ShowOutcome> shows;
  for (const std::string& o : outcomes) {
    if (o == "fill" || o == "nofill") {
      fills.push_back(o == "fill");
    } else if (o == "reward") {
      shows.push_back(ShowOutcome::Reward);
    } else if (o == "close-early") {
      shows.push_back(ShowOutcome::CloseEarly);
    } else if (o == "fail-open") {
      shows.push_back(ShowOutcome::FailOpen);
    } else if (o == "thread=main" || o == "thread=worker") {
      cfg.thread = o == "thread=main" ? AnswerThread::Main : AnswerThread::Worker;
    } else if (o.rfind("latency=", 0) == 0) {
      const std::string value = o.substr(8);
      double seconds = -1;
      const auto [end, ec] = FromChars(value.data(), value.data() + value.size(), seconds);
      // The number must take up the whole value, so "2s" is refused, as are infinities, NaN and
      // negative values.
      if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0) {
        error = fmt::format("bad latency '{}' (seconds)", value);
        return false;
      }
      cfg.latency = seconds;
    } else {
      error = fmt::format("unknown ad outcome '{}'", o);
      return false;
    }
  }
  // A sequence with no tokens keeps its remaining entries: "thread=main" alone changes neither.
  if (!fills.empty()) cfg.fills = std::move(fills);
  if (!shows.empty()) cfg.shows = std::move(shows);
  SetFormat(*f, std::move(cfg));
  return true;
}

void SimulatedAdNetwork::SetInitialize(double latency, AnswerThread thread) {
  std::lock_guard lock(impl_->mutex);
  impl_->initLatency = std::max(0.0, latency);
  impl_->initThread = thread;
}

// An ad already on screen keeps the total it started with.
void SimulatedAdNetwork::SetShowSeconds(double seconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->showSeconds = std::max(0.0, seconds);
}

// Read when an ad is about to be shown, so it also applies to ads already loaded. Zero or less
// makes them expired at once.
void SimulatedAdNetwork::SetExpirySeconds(double seconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->expirySeconds = seconds;
}

void SimulatedAdNetwork::Advance(double seconds) { impl_->Advance(seconds); }

double SimulatedAdNetwork::now() const { return impl_->Now(); }

void SimulatedAdNetwork::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopped = true;
    impl_->answers.clear();
    impl_->showing.reset();
  }
  // Joined with the network's mutex free, since an answer still running on the worker may need it
  // to finish.
  impl_->StopWorker();
}

std::optional<ShowingAd> SimulatedAdNetwork::showing() const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->showing) return std::nullopt;
  const Impl::Showing& s = *impl_->showing;
  // With a total of 5, started at 10, the clock at 12 gives 3 seconds left. An ad scripted to
  // close early disappears with half its time left.
  return ShowingAd{s.format, std::max(0.0, s.total - (impl_->clock - s.startedAt)), s.total, IsRewardedKind(s.format),
                   s.ad ? s.ad->rewardText() : std::string()};
}

void SimulatedAdNetwork::Close() {
  std::uint64_t id;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->showing) return;
    // Fixed now, so that the queued close cannot hit an ad shown in the meantime.
    id = impl_->showing->id;
  }
  std::weak_ptr<Impl> self = impl_;
  impl_->Schedule(0, AnswerThread::Main, [self, id] {
    if (auto net = self.lock()) net->CloseShowing(id, true);
  });
}

bool SimulatedAdNetwork::bannerVisible() const {
  std::shared_ptr<BannerView> view;
  {
    std::lock_guard lock(impl_->mutex);
    view = impl_->banner.lock();
  }
  // The cast holds because CreateBannerView is the one place that sets `banner`, and it makes a
  // SimBannerView.
  return view && static_cast<SimBannerView&>(*view).showingAnAd();
}

int SimulatedAdNetwork::loadRequests(AdFormat format) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->asked[Index(format)].loads;
}

std::optional<std::string> SimulatedAdNetwork::lastUnitId(AdFormat format) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->asked[Index(format)].unitId;
}

std::optional<AdRequest> SimulatedAdNetwork::lastRequest(AdFormat format) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->asked[Index(format)].request;
}

// Counts the whole queue: besides loads, the close of the ad on screen, its events and the resume
// are in it.
std::size_t SimulatedAdNetwork::pendingAnswers() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->answers.size();
}

}  // namespace cr
