#pragma once
// The in-app review service, as the game's review prompt uses it: make a review manager, request a
// review flow (an operation that completes later with an error code and, without an error, a review
// information object or none), and launch the flow with that information. The flow's own outcome
// is not reported: the game never learns whether the player rated it.
//
// Completions are delivered on the main thread, later than the call that asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cr {

enum class ReviewErrorCode { NoError = 0, ServiceUnavailable = 1, InvalidRequest = 2, InternalError = 3 };

struct ReviewInfo {
  std::uint64_t id = 0;
};

// A request under way; the handler attached to it runs once when it completes (at once, later on
// the main thread, when it had completed already).
class ReviewFlowRequest {
 public:
  using Handler = std::function<void(ReviewErrorCode error, const std::optional<ReviewInfo>& info)>;
  virtual ~ReviewFlowRequest() = default;
  virtual void OnCompleted(Handler handler) = 0;
};

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  // Null, with `error` set, when the request cannot even be made.
  virtual std::shared_ptr<ReviewFlowRequest> RequestReviewFlow(std::string& error) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // Null, with `error` set, when no manager can be made (no store on the device).
  virtual std::shared_ptr<ReviewManager> CreateManager(std::string& error) = 0;
};

}  // namespace cr
