#pragma once
// The analytics and push-message service the game runs against, simulated:
// - the dependency check answers after `latency` seconds of the service's clock with the configured
//   status (Available by default), on a thread of its own unless told to answer on the main thread;
// - analytics events are appended, one JSON object a line, to the events file (in the data folder
//   beside the save store; none for a store in memory, where they are only kept in memory); past
//   kEventsCap the file becomes "<file>.1" (replacing the older one) and a new one starts, so the
//   two stay under twice the cap however long the game is played;
// - a push token is made once per install and kept in the token file beside the events (owner-only
//   permissions; in memory for a store in memory); it is handed to token subscribers after a latency
//   and never written to the events file;
// - push messages are injected by scripts (InjectMessage), with or without a notification, and
//   delivered to message subscribers at the next Advance.
//
// Advance() runs every answer that has come due and returns only once each has been delivered, so
// runs repeat exactly while worker answers really run on another thread. Subscribing, logging and
// configuring are main-thread calls; the handlers run on the answering thread while Advance waits.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsService.h"
#include "services/sim/AnswerQueue.h"

namespace cr {

class SimulatedAnalytics : public AnalyticsService {
 public:
  // `eventsPath` and `tokenPath` empty: kept in memory only.
  SimulatedAnalytics(std::string eventsPath, std::string tokenPath);

  // ---- AnalyticsService ----
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus status)> onDone) override;
  std::shared_ptr<AnalyticsApp> DefaultApp() override;
  void LogEvent(const std::string& name) override;
  void SubscribeTokenReceived(TokenHandler handler) override;
  void SubscribeMessageReceived(MessageHandler handler) override;

  // ---- configuration ----
  void SetStatus(DependencyStatus status) { status_ = status; }
  void SetLatency(double seconds) { latency_ = seconds; }
  void SetWorkerThread(bool worker) { worker_ = worker; }
  static constexpr std::uintmax_t kEventsCap = 1u << 20;
  void SetEventsCap(std::uintmax_t bytes) { eventsCap_ = bytes; }
  // One setting of `analytics ...` / --analytics: "status=NAME", "latency=SECONDS", "thread=main",
  // "thread=worker". False with `error`.
  bool Configure(const std::string& setting, std::string& error);

  // ---- scripts ----
  // Delivered to every message subscriber at the next Advance; a missing message (`message` empty)
  // is delivered too, as a service may.
  void InjectMessage(std::optional<PushMessage> message);

  // ---- clock ----
  void Advance(double seconds);

  // ---- what happened (tests, QA) ----
  const std::vector<std::string>& loggedEvents() const { return events_; }
  int tokenSubscribers() const { return static_cast<int>(tokenHandlers_.size()); }
  int messageSubscribers() const { return static_cast<int>(messageHandlers_.size()); }
  int dependencyChecks() const { return checks_; }
  // The install's token (made on first use).
  const std::string& token();
  const std::string& eventsPath() const { return eventsPath_; }

 private:
  void Deliver(std::function<void()> fn);

  std::string eventsPath_;
  std::string tokenPath_;
  std::uintmax_t eventsCap_ = kEventsCap;
  DependencyStatus status_ = DependencyStatus::Available;
  double latency_ = 0.2;
  bool worker_ = true;
  int checks_ = 0;
  std::vector<std::string> events_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  std::string token_;
  std::shared_ptr<AnalyticsApp> app_;
  AnswerQueue clock_;
};

}  // namespace cr
