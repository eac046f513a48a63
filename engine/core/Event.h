#pragma once
// A multicast event whose subscriptions are tokens: dropping the token unsubscribes, so a handler
// never outlives what it captured. Handlers may unsubscribe (themselves or others) while the event
// is being raised; handlers added during a raise are called from the next raise on. A handler that
// throws is logged as an error and the raise goes on with the next one.
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace cr {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<bool> live) : live_(std::move(live)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& o) noexcept {
    Reset();
    live_ = std::move(o.live_);
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (live_) *live_ = false;
    live_.reset();
  }
  bool active() const { return live_ && *live_; }

 private:
  std::shared_ptr<bool> live_;
};

template <typename... Args>
class Event {
 public:
  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
    auto live = std::make_shared<bool>(true);
    handlers_.push_back({live, std::move(handler)});
    return Subscription(live);
  }
  // `name` labels the log line of a handler that throws; the other handlers are still called.
  explicit Event(const char* name = "event") : name_(name) {}

  void Raise(Args... args) {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (!*e.live) continue;
      try {
        e.fn(args...);
      } catch (const std::exception& ex) {
        Debug::LogError(fmt::format("{} handler threw: {}", name_, ex.what()));
      } catch (...) {
        Debug::LogError(fmt::format("{} handler threw: unknown exception", name_));
      }
    }
    std::erase_if(handlers_, [](const Entry& e) { return !*e.live; });
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const Entry& e : handlers_) n += *e.live ? 1 : 0;
    return n;
  }
  void Clear() {
    for (Entry& e : handlers_) *e.live = false;
    handlers_.clear();
  }

 private:
  struct Entry {
    std::shared_ptr<bool> live;
    std::function<void(Args...)> fn;
  };
  const char* name_;
  std::vector<Entry> handlers_;
};

}  // namespace cr
