/*
 * Turns a review request into either an in-app flow or the store page, with OpenStorePage as the
 * shared fallback for a missing request, an error code or empty review information. The page
 * address is built by StorePage, which rejects anything but a bare https origin before appending
 * the encoded identifier, so a bad setting ends in a logged error and no browser call.
 */
#include "game/platform/StoreReview.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/scene/Application.h"
#include "game/SaveKeys.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/settings/Settings.h"

namespace cr {
namespace {

constexpr const char* kDetailsPath = "/store/apps/details?id=";

bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The store page, opened from wherever the service's answer arrives.
void OpenStorePage() {
  const std::optional<std::string> page =
      StoreReview::StorePage(Settings::Get().storeUrl, Application::identifier());
  if (!page) {
    Debug::LogError(fmt::format(
        "The store page is not opened: the store address '{}' is not an https address, or the application has no "
        "identifier",
        Settings::Get().storeUrl));
    return;
  }
  Application::OpenURL(*page);
}

}  // namespace

void StoreReview::Awake() { instance_ = this; }

void StoreReview::OnDestroy() { instance_.Reset(); }

std::string StoreReview::UrlEncode(const std::string& text) {
  std::string out;
  // Unsigned, so a byte above 127 stays positive and formats as two hex digits: a space becomes
  // %20, byte 0xE9 becomes %E9.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

std::optional<std::string> StoreReview::StorePage(const std::string& storeAddress, const std::string& identifier) {
  constexpr std::string_view kScheme = "https://";
  if (identifier.empty()) return std::nullopt;
  // Trailing slashes go first, since the appended path starts with its own. An address that is
  // only the scheme shrinks to "https:", 6 characters, and fails the length check against 8.
  std::string origin = storeAddress;
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  if (origin.size() <= kScheme.size() || origin.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
  // Scheme and host only, an optional port: nothing that could carry a path, a query or a user.
  const std::string_view rest = std::string_view(origin).substr(kScheme.size());
  const std::size_t colon = rest.find(':');
  // Without a colon, find gives npos and substr takes the whole rest as host. A slash, '?' or '@'
  // left in it fails the HostChar loop.
  const std::string_view host = rest.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') return std::nullopt;
  for (char c : host)
    if (!HostChar(c)) return std::nullopt;
  if (colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    // Five digits at most keep the number at 99999 or below, so the int cannot overflow before the
    // range check. "443" builds up as 4, 44, 443.
    if (port.empty() || port.size() > 5) return std::nullopt;
    int number = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return std::nullopt;  // a port is 1 to 65535
  }
  return origin + kDetailsPath + UrlEncode(identifier);
}

void StoreReview::OpenUrl() { OpenStorePage(); }

void StoreReview::LaunchReview() {
  // First of all, so the panel does not come back even when the review cannot start.
  Save(Services::save(), kIsReview, true);

  std::string error;
  _reviewManager = PlatformServices::review().CreateManager(error);
  // A null manager leaves the request null too, so both failures share the branch below, and
  // `error` is passed to both calls.
  std::shared_ptr<ReviewFlowRequest> request = _reviewManager ? _reviewManager->RequestReviewFlow(error) : nullptr;
  if (!request) {
    OpenStorePage();
    Debug::LogError(error);
    return;
  }
  // The manager that asked launches the flow, even if a second press has replaced _reviewManager.
  request->OnCompleted([manager = _reviewManager](ReviewErrorCode code, const std::optional<ReviewInfo>& info) {
    if (code != ReviewErrorCode::NoError) {
      OpenStorePage();
      return;
    }
    // NoError can still come without review information, so the optional is tested before it is
    // dereferenced.
    if (info) {
      Debug::Log("playReviewInfo Not Null!");
      manager->LaunchReviewFlow(*info);
      return;
    }
    Debug::Log("playReviewInfo Null");
    OpenStorePage();
  });
}

}  // namespace cr
