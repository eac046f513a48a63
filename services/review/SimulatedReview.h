#pragma once
// The in-app review service the game runs against: a simulation with the quota real services have.
// Each request takes the next outcome of its sequence (the last one holds):
//   quota    the install's first flow is given (review information), later requests get none
//   info     a flow is given
//   noinfo   the request completes without an error and without review information
//   error    the request completes with an error code
//   raise    no manager can be made (the device has no store)
// The default sequence is `quota`. Flows given are counted in the save store under their own key,
// so the quota lasts between runs. A launched flow shows the review dialog (five stars, Submit,
// Not now) until the player closes it; what the player chose is kept for tests and told nobody.
//
// Answers come on the main thread after `latency` seconds of the service's clock (Advance, once per
// tick). Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "services/dialog/ServiceDialog.h"
#include "services/review/ReviewService.h"
#include "services/sim/AnswerQueue.h"

namespace cr {

class SaveStore;

class SimulatedReview : public ReviewService, public std::enable_shared_from_this<SimulatedReview> {
 public:
  enum class Outcome { Quota, Info, NoInfo, Error, Raise };
  static constexpr const char* kStoreKey = "reviewService";

  explicit SimulatedReview(SaveStore* store);

  std::shared_ptr<ReviewManager> CreateManager(std::string& error) override;

  // ---- configuration ----
  void SetOutcomes(std::vector<Outcome> outcomes) { outcomes_ = std::move(outcomes); }
  void SetLatency(double seconds) { latency_ = seconds; }
  // One setting of `review ...` / --review: an outcome name or "latency=SECONDS". A list of
  // outcomes given together replaces the sequence; ApplyAll does that. False with `error`.
  bool ApplyAll(const std::vector<std::string>& settings, std::string& error);

  // ---- clock and the player ----
  void Advance(double seconds) { clock_.Advance(seconds); }
  std::optional<ServiceDialog> dialog() const;
  bool dialogShown() const { return showing_; }
  bool Choose(const std::string& choice);

  // ---- what happened (tests, QA) ----
  int managersMade() const { return managers_; }
  int requests() const { return requests_; }
  int flowsLaunched() const { return launched_; }
  int flowsGiven() const { return given_; }
  // Stars of the last submitted rating; 0 when the last flow was closed without one.
  int lastRating() const { return lastRating_; }

  // ---- used by the service's own objects ----
  Outcome TakeOutcome();
  void Schedule(double delay, std::function<void()> fn) { clock_.After(delay, std::move(fn)); }
  double latency() const { return latency_; }
  void CountGiven();
  void Launch(const ReviewInfo& info);

 private:
  SaveStore* store_;
  std::vector<Outcome> outcomes_{Outcome::Quota};
  double latency_ = 0.4;
  int managers_ = 0, requests_ = 0, launched_ = 0, given_ = 0;
  int lastRating_ = 0;
  bool showing_ = false;
  int stars_ = 0;
  std::uint64_t nextInfo_ = 1;
  AnswerQueue clock_;
};

}  // namespace cr
