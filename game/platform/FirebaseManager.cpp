/*
 * Brings up the service in a chain: Awake claims the single instance, InitializeFirebase starts
 * the dependency check, and the queued answer reaches OnDependencies, which subscribes the
 * handlers. A failed check ends the chain with _app empty and nothing subscribed.
 */
#include "game/platform/FirebaseManager.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "services/PlatformServices.h"
#include "services/dispatch/MainThreadDispatcher.h"

namespace cr {

void FirebaseManager::Awake() {
  if (FirebaseManager* live = _instance.get(); live && live != this) {
    cr::Destroy(gameObject());
    return;
  }
  _instance = this;
  DontDestroyOnLoad(gameObject());
  InitializeFirebase();
}

void FirebaseManager::InitializeFirebase() {
  MainThreadDispatcher::Instance();  // obtained on the main thread before the service can answer
  // Tested only inside the queued step, on the main thread, so a component destroyed while the
  // check was running is skipped.
  Ref<FirebaseManager> self(this);
  PlatformServices::analytics().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    MainThreadDispatcher::Instance().Enqueue([self, status] {
      if (self) self.get()->OnDependencies(status);
    });
  });
}

void FirebaseManager::OnDependencies(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    Debug::LogError(std::string("[FIREBASE] Could not resolve all dependecies: ") + DependencyStatusName(status));
    return;
  }
  AnalyticsService& service = PlatformServices::analytics();
  _app = service.DefaultApp();
  service.LogEvent("Analytics test");
  // Both handlers are static, so a delivery does not need this component to be alive.
  service.SubscribeTokenReceived(&FirebaseManager::OnTokenReceived);
  service.SubscribeMessageReceived(&FirebaseManager::OnMessageReceived);
  Debug::Log("Firebase Initialized");
}

void FirebaseManager::OnTokenReceived(const void*, const TokenReceivedEvent* event) {
  if (!event) return;
  // That it came, and nothing of it: a token is a credential for this device.
  Debug::Log("[FIREBASE] Push token received.");
}

void FirebaseManager::OnMessageReceived(const void*, const MessageReceivedEvent* event) {
  // A message without a notification, such as one carrying only data, is dropped before the nested
  // pointers are read.
  if (!event || !event->message || !event->message->notification) return;
  const PushMessage& m = *event->message;
  Debug::Log(fmt::format("[FIREBASE] From: {}, Title: {}, Text: {}", m.from, m.notification->title,
                         m.notification->body));
}

}  // namespace cr
