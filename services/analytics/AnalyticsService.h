#pragma once
// The analytics and push-message service, as the game's start-up uses it: check and fix its
// dependencies (asynchronously; the result is a dependency status), its default app object, analytics
// events by name, and the push-token and push-message events.
//
// The dependency check may complete on another thread, and the push events may be delivered on one:
// handlers must be safe to run there. Subscriptions last as long as the service.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cr {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name);

// The service's default app: what the game holds once the service can be used.
struct AnalyticsApp {
  std::string name;
};

struct TokenReceivedEvent {
  std::string token;
};
struct PushNotification {
  std::string title;
  std::string body;
};
struct PushMessage {
  std::string from;
  std::optional<PushNotification> notification;
};
struct MessageReceivedEvent {
  std::optional<PushMessage> message;
};

class AnalyticsService {
 public:
  // `sender` is the service; an event may be missing (null), as the game must allow for.
  using TokenHandler = std::function<void(const void* sender, const TokenReceivedEvent* event)>;
  using MessageHandler = std::function<void(const void* sender, const MessageReceivedEvent* event)>;

  virtual ~AnalyticsService() = default;
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus status)> onDone) = 0;
  virtual std::shared_ptr<AnalyticsApp> DefaultApp() = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void SubscribeTokenReceived(TokenHandler handler) = 0;
  virtual void SubscribeMessageReceived(MessageHandler handler) = 0;
};

}  // namespace cr
