/*
 * Simulates a review service from a scripted list of outcomes. A manager takes an outcome when a
 * flow is requested and schedules the request's completion on the service's clock; launching the
 * flow then opens a dialog that Choose drives until it is closed. Managers and requests refer back
 * to the service weakly, so it has to be owned by a shared_ptr, and they can outlive it.
 */
#include "services/review/SimulatedReview.h"
#include "services/sim/SettingValue.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "services/save/SaveStore.h"

namespace cr {
namespace {

class SimRequest : public ReviewFlowRequest {
 public:
  void OnCompleted(Handler handler) override {
    if (done_) {
      // Already completed: the handler still runs later, never inside this call.
      if (auto net = net_.lock())
        net->Schedule(0, [handler = std::move(handler), error = error_, info = info_] { handler(error, info); });
      return;
    }
    handler_ = std::move(handler);
  }
  // The result is stored before the handler runs, so a handler attached from inside it takes the
  // completed path above. The exchange empties handler_, so it runs once and its captures are
  // released.
  void Complete(ReviewErrorCode error, std::optional<ReviewInfo> info) {
    done_ = true;
    error_ = error;
    info_ = info;
    if (auto h = std::exchange(handler_, {})) h(error, info);
  }
  // Weak because the service's queue holds the pending request: a strong pointer back would make a
  // cycle that keeps both alive.
  std::weak_ptr<SimulatedReview> net_;

 private:
  Handler handler_;
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  std::optional<ReviewInfo> info_;
};

class SimManager : public ReviewManager {
 public:
  explicit SimManager(std::weak_ptr<SimulatedReview> net) : net_(std::move(net)) {}

  std::shared_ptr<ReviewFlowRequest> RequestReviewFlow(std::string& error) override {
    auto net = net_.lock();
    if (!net) {
      error = "The review service has stopped.";
      return nullptr;
    }
    const SimulatedReview::Outcome outcome = net->TakeOutcome();
    if (outcome == SimulatedReview::Outcome::Raise) {
      error = "The review service is not available on this device.";
      return nullptr;
    }
    auto request = std::make_shared<SimRequest>();
    request->net_ = net_;
    // The outcome is fixed at the request, so later settings do not affect it, and the captured
    // pointer keeps the request alive if the caller drops it. Ids advance for requests without
    // information too: after an error, the next flow has id 2.
    net->Schedule(net->latency(), [request, outcome, this_id = nextId_++] {
      switch (outcome) {
        case SimulatedReview::Outcome::Error: request->Complete(ReviewErrorCode::ServiceUnavailable, std::nullopt); break;
        case SimulatedReview::Outcome::NoInfo: request->Complete(ReviewErrorCode::NoError, std::nullopt); break;
        default: request->Complete(ReviewErrorCode::NoError, ReviewInfo{this_id}); break;
      }
    });
    return request;
  }

  void LaunchReviewFlow(const ReviewInfo& info) override {
    if (auto net = net_.lock()) net->Launch(info);
  }

 private:
  std::weak_ptr<SimulatedReview> net_;
  std::uint64_t nextId_ = 1;
};

}  // namespace

SimulatedReview::SimulatedReview(SaveStore* store) : store_(store) {
  if (store_ && store_->HasKey(kStoreKey)) {
    const nlohmann::json info = store_->LoadJson(kStoreKey, nlohmann::json::object());
    if (info.is_object() && info.contains("flowsGiven") && info["flowsGiven"].is_number_integer())
      given_ = info["flowsGiven"].get<int>();
  }
}

std::shared_ptr<ReviewManager> SimulatedReview::CreateManager(std::string& error) {
  // Looks at the next outcome but uses it up only when it is Raise. With raise, info the first
  // call fails; the second succeeds and leaves info for the manager's request. A last remaining
  // outcome is not removed, so a lone raise keeps failing.
  if (!outcomes_.empty() && outcomes_.front() == Outcome::Raise) {
    if (outcomes_.size() > 1) outcomes_.erase(outcomes_.begin());
    error = "The review service is not available on this device.";
    return nullptr;
  }
  ++managers_;
  return std::make_shared<SimManager>(weak_from_this());
}

SimulatedReview::Outcome SimulatedReview::TakeOutcome() {
  ++requests_;
  if (outcomes_.empty()) return Outcome::Quota;
  Outcome o = outcomes_.front();
  if (outcomes_.size() > 1) outcomes_.erase(outcomes_.begin());
  // The quota: one flow per install, then requests complete without review information. A flow is
  // counted when it is decided, so two requests under way at once do not both get one.
  if (o == Outcome::Quota) o = given_ == 0 ? Outcome::Info : Outcome::NoInfo;
  // A scripted info counts as well as one granted by the quota, so with info, quota the second
  // request completes without information.
  if (o == Outcome::Info) CountGiven();
  return o;
}

void SimulatedReview::CountGiven() {
  ++given_;
  if (store_) store_->SaveJson(kStoreKey, nlohmann::json{{"flowsGiven", given_}});
}

// Starts with no stars lit, even if a dialog was already showing; lastRating_ keeps its old value
// until this one is closed.
void SimulatedReview::Launch(const ReviewInfo&) {
  ++launched_;
  showing_ = true;
  stars_ = 0;
}

std::optional<ServiceDialog> SimulatedReview::dialog() const {
  if (!showing_) return std::nullopt;
  ServiceDialog d{"ReviewDialog",
                  "Rate cardrunner",
                  {"Tell others what you think.", stars_ > 0 ? "Submit to post your rating." : "Tap a star to rate."},
                  {}};
  // Choose parses these names by their last character, so they must stay Star1 to Star5.
  for (int i = 1; i <= 5; ++i) d.choices.push_back({fmt::format("Star{}", i), "\u2605", false});
  d.choices.push_back({"Submit", "Submit", true});
  d.choices.push_back({"NotNow", "Not now", false});
  d.stars = stars_;
  return d;
}

bool SimulatedReview::Choose(const std::string& choice) {
  if (!showing_) return false;
  // The length test comes first, so choice[4] exists and Star10 is refused; Star3 gives '3' - '0'
  // = 3. The dialog stays open and the rating can still be changed.
  if (choice.size() == 5 && choice.rfind("Star", 0) == 0 && choice[4] >= '1' && choice[4] <= '5') {
    stars_ = choice[4] - '0';
    return true;
  }
  if (choice == "Submit") {
    if (stars_ == 0) return false;  // nothing to post yet
    lastRating_ = stars_;
    showing_ = false;
    return true;
  }
  if (choice == "NotNow") {
    lastRating_ = 0;
    showing_ = false;
    return true;
  }
  return false;
}

bool SimulatedReview::ApplyAll(const std::vector<std::string>& settings, std::string& error) {
  // Everything is parsed into locals first, so a bad entry changes nothing: with error, bogus the
  // old sequence and latency both stay.
  std::vector<Outcome> outcomes;
  std::optional<double> latency;
  for (const std::string& s : settings) {
    if (s.rfind("latency=", 0) == 0) {
      double v = 0;
      if (!ParseSeconds(s.substr(8), v)) {
        error = fmt::format("bad latency '{}' (seconds)", s.substr(8));
        return false;
      }
      latency = v;
    } else if (s == "quota") {
      outcomes.push_back(Outcome::Quota);
    } else if (s == "info") {
      outcomes.push_back(Outcome::Info);
    } else if (s == "noinfo") {
      outcomes.push_back(Outcome::NoInfo);
    } else if (s == "error") {
      outcomes.push_back(Outcome::Error);
    } else if (s == "raise") {
      outcomes.push_back(Outcome::Raise);
    } else {
      error = fmt::format("unknown review outcome '{}' (quota, info, noinfo, error, raise, latency=DURATION)", s);
      return false;
    }
  }
  // A list with just a latency leaves the sequence as it was.
  if (!outcomes.empty()) outcomes_ = std::move(outcomes);
  if (latency) latency_ = *latency;
  return true;
}

}  // namespace cr
