#pragma once
// The advertising service the game runs against: a simulated ad network that behaves like a real
// one. Per format it fills a load or not, after a latency; a shown full-screen ad pauses the
// application, counts down, pays a reward or is closed early or fails to open, and on close resumes
// the application; a loaded ad that waited too long expires and can no longer be shown. Answers
// come on the network's own worker thread (the default) or on the main thread. A build without
// threads (the web page's) answers worker answers on the main thread too, in the same order.
//
// The network keeps its own clock, advanced by Advance() once per tick of the front-end's loop,
// also while the application is paused (no engine frames run then). Nothing is answered between
// Advance() calls: Advance() delivers every answer that has become due, in the order it became due,
// and returns only when the worker has delivered them all. So the order in which answers reach the
// game is the same on every run, while worker answers really run on another thread.
//
// Calls from the game (Initialize, Load, Show, ...) may come from any thread; Advance, Close,
// configuration and the read-outs for the window are main-thread calls. Application pause and
// resume are always done on the main thread (Show, and Advance).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/AdService.h"

namespace cr {

enum class ShowOutcome { Reward, CloseEarly, FailOpen };
enum class AnswerThread { Main, Worker };

// How one format answers from now on. `fills` and `shows` are sequences: each load (show) takes the
// next entry and the last one holds for every later load (show).
struct SimulatedFormat {
  std::vector<bool> fills{true};
  std::vector<ShowOutcome> shows{ShowOutcome::Reward};
  double latency = 0.5;  // seconds from a load request to its answer
  AnswerThread thread = AnswerThread::Worker;
};

// The full-screen ad on screen, as the window draws it.
struct ShowingAd {
  AdFormat format = AdFormat::Interstitial;
  double secondsLeft = 0;   // until the countdown ends
  double totalSeconds = 0;  // of the countdown
  bool rewarded = false;    // a rewarded kind: the reward is earned when the countdown ends
  std::string rewardText;   // what the game gives for it ("" when it did not say)
};

class SimulatedAdNetwork : public AdService {
 public:
  SimulatedAdNetwork();
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  // ---- AdService ----
  void Initialize(std::function<void()> onComplete) override;
  void Load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadCompletion onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override;

  // ---- configuration ----
  void SetFormat(AdFormat format, SimulatedFormat settings);
  SimulatedFormat format(AdFormat format) const;
  // Applies the tokens of `ads FORMAT OUTCOME,...` ("fill", "nofill", "reward", "close-early",
  // "fail-open", "latency=SECONDS", "thread=main", "thread=worker") to `format`. Load tokens (and
  // show tokens) given together replace that sequence. False with `error` for an unknown format or
  // token; nothing is changed then.
  bool Configure(const std::string& format, const std::vector<std::string>& outcomes, std::string& error);
  void SetInitialize(double latency, AnswerThread thread);
  // How long a full-screen ad counts down (default 5 s); closed early, it closes at half of that.
  void SetShowSeconds(double seconds);
  // How long a loaded ad can be shown (default one hour of network time).
  void SetExpirySeconds(double seconds);

  // ---- clock (main thread) ----
  void Advance(double seconds);
  double now() const;
  // Joins the worker; answers not yet delivered are dropped. Advance() afterwards delivers nothing.
  void Stop();

  // ---- the window ----
  std::optional<ShowingAd> showing() const;
  // The player's close button on the full-screen ad: closes it now (before the countdown's end a
  // rewarded ad pays nothing). Delivered at the next Advance().
  void Close();
  // The latest banner view has an ad and is shown.
  bool bannerVisible() const;

  // ---- what was asked (tests, QA) ----
  int loadRequests(AdFormat format) const;
  std::optional<std::string> lastUnitId(AdFormat format) const;
  std::optional<AdRequest> lastRequest(AdFormat format) const;
  // Answers waiting for the clock.
  std::size_t pendingAnswers() const;

  // ---- internal, used by the network's own ad objects ----
  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace cr
