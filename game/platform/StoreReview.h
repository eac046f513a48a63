#pragma once
// Asks the player to rate the game. LaunchReview (the review panel's "LaunchReview" button) records
// in the save store that the player was sent to review ("isReview", so the panel does not come
// back), asks the in-app review service for a review flow and launches it; when the service cannot
// give one (an error code, no review information, no manager or request at all) it opens the game's
// page in the store instead. Once launched, the flow's outcome is not looked at.
//
// The store page is the settings' store address (https only, scheme and host) followed by
// "/store/apps/details?id=" and the application's identifier, URL-encoded; it is handed to
// Application::OpenURL, which the window opens in the browser without a shell and a headless run
// only logs. Main thread only; the request's completion is handled where the service delivers it
// and touches nothing of this component, so it still ends in a flow or the store page after the
// scene has gone.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "services/review/ReviewService.h"

namespace cr {

class StoreReview : public MonoBehaviour {
  CR_COMPONENT(StoreReview)
  StoreReview() = default;
  StoreReview(const StoreReview&) = default;

  std::shared_ptr<ReviewManager> _reviewManager;

  // The latest created copy, or nullptr once any copy was destroyed.
  static StoreReview* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;

  void LaunchReview();
  void OpenUrl();

  // The store page address for `storeAddress` (scheme and host) and `identifier`, or nothing when
  // the address is not a plain https origin or there is no identifier.
  static std::optional<std::string> StorePage(const std::string& storeAddress, const std::string& identifier);
  // Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~).
  static std::string UrlEncode(const std::string& text);

  static void DeclareFields(Fields<StoreReview>&) {}

 private:
  static inline Ref<StoreReview> instance_;
};

}  // namespace cr
