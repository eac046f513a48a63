#pragma once
// Brings up the analytics and push-message service once per run. The first copy keeps its object
// across scene loads and checks the service's dependencies; when they are available it holds the
// service's default app, logs the analytics event "Analytics test" and listens for push tokens and
// push messages, which it only logs (a token's value never). A later copy (a scene that holds one,
// entered again) destroys its own object and leaves the first's subscriptions alone.
//
// The dependency check may complete on the service's own thread; its result is handed to the main
// thread before it touches this component. The push handlers run on whatever thread the service
// delivers them and touch nothing but the log.
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "services/analytics/AnalyticsService.h"

namespace cr {

class FirebaseManager : public MonoBehaviour {
  CR_COMPONENT(FirebaseManager)
  FirebaseManager() = default;
  FirebaseManager(const FirebaseManager&) = default;

  std::shared_ptr<AnalyticsApp> _app;

  // The one live copy, or nullptr.
  static FirebaseManager* Instance() { return _instance.get(); }

  void Awake() override;

  void InitializeFirebase();
  static void OnTokenReceived(const void* sender, const TokenReceivedEvent* event);
  static void OnMessageReceived(const void* sender, const MessageReceivedEvent* event);

  static void DeclareFields(Fields<FirebaseManager>&) {}

 private:
  void OnDependencies(DependencyStatus status);

  static inline Ref<FirebaseManager> _instance;
};

}  // namespace cr
