/*
 * Stands in for an analytics and push service. Dependency checks, push tokens and injected
 * messages are queued on a clock and reach the game's handlers from Advance, directly or on a
 * short-lived thread that is joined at once. Events are kept in memory and, given a path, appended
 * to a file of limited size; the push token is kept in another file so that it stays the same from
 * run to run. Configure sets the status, latency and thread that the answers use.
 */
#include "services/analytics/SimulatedAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Compat.h"
#include "engine/core/Debug.h"
#include "services/sim/SettingValue.h"

namespace cr {
namespace {

// DependencyStatusFromName and Configure's error text go through this list, so a status missing
// here cannot be chosen by name.
constexpr DependencyStatus kAllStatuses[] = {
    DependencyStatus::Available,          DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid, DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableUpdaterequired,
    DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableOther,
};

// The exact form NewToken makes. Anything else found in the token file is ignored, and a new token
// takes its place.
bool LooksLikeToken(const std::string& t) {
  if (t.size() != 64) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string NewToken() {
  std::random_device rd;
  std::string t;
  // Eight 32-bit draws of eight digits give 64. Without the zero padding a small draw such as 0x1f
  // would shorten the token, and LooksLikeToken would refuse it on the next run.
  for (int i = 0; i < 8; ++i) t += fmt::format("{:08x}", rd());
  return t;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name) {
  for (DependencyStatus s : kAllStatuses)
    if (name == DependencyStatusName(s)) return s;
  return std::nullopt;
}

// An empty path turns that file off: events then stay in memory, and the token lasts as long as
// this object.
SimulatedAnalytics::SimulatedAnalytics(std::string eventsPath, std::string tokenPath)
    : eventsPath_(std::move(eventsPath)), tokenPath_(std::move(tokenPath)) {}

// The latency is read now, but the choice of thread is read when the answer runs, so a change of
// thread also affects answers already queued.
void SimulatedAnalytics::Deliver(std::function<void()> fn) {
  clock_.After(latency_, [this, fn = std::move(fn)] {
    if (!worker_ || !kThreads) {
      fn();
      return;
    }
    // A thread of the service's own; Advance waits for it, so answers keep their order.
    std::thread t(fn);
    t.join();
  });
}

void SimulatedAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus status)> onDone) {
  ++checks_;
  // Copied at the call, so a later Configure does not change an answer on its way.
  const DependencyStatus status = status_;
  Deliver([onDone = std::move(onDone), status] {
    if (onDone) onDone(status);
  });
}

// Made on the first call; later calls return the same object.
std::shared_ptr<AnalyticsApp> SimulatedAnalytics::DefaultApp() {
  if (!app_) app_ = std::make_shared<AnalyticsApp>(AnalyticsApp{"[DEFAULT]"});
  return app_;
}

void SimulatedAnalytics::LogEvent(const std::string& name) {
  events_.push_back(name);
  if (eventsPath_.empty()) return;
  // Only the event and when it happened: nothing that identifies the player goes in this file.
  const std::string line = nlohmann::json{{"time", UtcNow()}, {"event", name}}.dump() + "\n";
  // Never through a link planted at its name; past its cap it becomes the one older file (".1").
  int fd = ::open(eventsPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  // Zeroed so that a failed fstat leaves a mode that is not a regular file, and the descriptor is
  // closed below.
  struct stat st {};
  // The new line counts towards the cap: with a cap of 1000, a file of 940 bytes still takes a
  // line of 60, but not one of 61.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uintmax_t>(st.st_size) + line.size() > eventsCap_) {
    ::close(fd);
    fd = -1;
    // Replaces an older ".1". If the rename fails, fd stays -1 and the event is reported as not
    // written.
    if (std::rename(eventsPath_.c_str(), (eventsPath_ + ".1").c_str()) == 0)
      fd = ::open(eventsPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } else if (fd >= 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
  }
  // A partial write counts as a failure. It is not retried; the event is still in events_.
  const bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (fd >= 0) ::close(fd);
  if (!ok) Debug::LogWarning(fmt::format("Analytics: could not append to {}", eventsPath_));
}

// Looks in memory, then in the file, and makes a new token last, so the files are touched at most
// until the first token is found or made.
const std::string& SimulatedAnalytics::token() {
  if (!token_.empty()) return token_;
  if (!tokenPath_.empty()) {
    // Only a plain file of its own is read (never a link, a FIFO or a device), and one that others
    // may read is made owner-only again.
    const int fd = ::open(tokenPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      if ((st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0)
        Debug::LogWarning(
            fmt::format("Analytics: {} can be read by others and could not be made owner-only", tokenPath_));
      // Room for the 64 digits and a newline. A longer first line is cut at 80 characters and so
      // fails the length check.
      char buf[80] = {};
      const ssize_t n = ::read(fd, buf, sizeof buf);
      std::string saved(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
      if (const auto nl = saved.find('\n'); nl != std::string::npos) saved.resize(nl);
      if (LooksLikeToken(saved)) token_ = saved;
    }
    if (fd >= 0) ::close(fd);
    if (!token_.empty()) return token_;
  }
  token_ = NewToken();
  if (!tokenPath_.empty()) {
    // Readable by the owner only, and written whole before it replaces an older file. The
    // temporary file is always a new one: a leftover or a link planted at its name is removed (the
    // name, never what a link points to), and the file is made exclusively, never through a link.
    const std::string tmp = tokenPath_ + ".tmp";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
      const std::string line = token_ + "\n";
      // The mode given to open is reduced by the process's umask; this sets it exactly.
      ok = ::fchmod(fd, 0600) == 0;
      ok = ok && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
      // close comes first in the expression so that it runs even after a failed write, and its own
      // result counts because a write error may show up only there.
      ok = ::close(fd) == 0 && ok;
    }
    // Renamed only when complete, so a failure leaves the earlier file in place.
    if (ok) ok = std::rename(tmp.c_str(), tokenPath_.c_str()) == 0;
    if (!ok) {
      // The descriptor is closed by now; its value only tells whether this call created the
      // temporary file.
      if (fd >= 0) ::unlink(tmp.c_str());
      Debug::LogWarning("Analytics: the push token could not be kept; a new one is made next run");
    }
  }
  return token_;
}

void SimulatedAnalytics::SubscribeTokenReceived(TokenHandler handler) {
  if (!handler) return;
  tokenHandlers_.push_back(handler);
  // Made or read during the subscription, so the file work happens here and not at delivery. Each
  // subscriber gets one event, and the pointer it receives is good only during the call.
  const TokenReceivedEvent event{token()};
  Deliver([this, handler, event] { handler(this, &event); });
}

void SimulatedAnalytics::SubscribeMessageReceived(MessageHandler handler) {
  if (handler) messageHandlers_.push_back(std::move(handler));
}

// Ignores the latency: the message is due at the next Advance. Without a message the handlers
// still get an event, with its `message` empty.
void SimulatedAnalytics::InjectMessage(std::optional<PushMessage> message) {
  const MessageReceivedEvent event{std::move(message)};
  clock_.After(0, [this, event] {
    auto deliver = [this, &event] {
      // The handlers are looked up at delivery, so one subscribed after the injection but before
      // Advance is called too.
      for (const MessageHandler& h : messageHandlers_) h(this, &event);
    };
    if (!worker_ || !kThreads) {
      deliver();
      return;
    }
    // `deliver` refers to the closure's own event, which stays alive because the thread is joined
    // before the closure returns.
    std::thread t(deliver);
    t.join();
  });
}

void SimulatedAnalytics::Advance(double seconds) { clock_.Advance(seconds); }

// Takes one setting per call. A refused one fills `error` and leaves the current values alone.
bool SimulatedAnalytics::Configure(const std::string& setting, std::string& error) {
  if (setting.rfind("status=", 0) == 0) {
    const auto s = DependencyStatusFromName(setting.substr(7));
    if (!s) {
      std::string names;
      for (DependencyStatus d : kAllStatuses) names += (names.empty() ? "" : ", ") + std::string(DependencyStatusName(d));
      error = fmt::format("unknown dependency status '{}' ({})", setting.substr(7), names);
      return false;
    }
    status_ = *s;
    return true;
  }
  if (setting.rfind("latency=", 0) == 0) {
    // Parsed into a local first, so a bad value does not reach latency_.
    double v = 0;
    if (!ParseSeconds(setting.substr(8), v)) {
      error = fmt::format("bad latency '{}' (seconds)", setting.substr(8));
      return false;
    }
    latency_ = v;
    return true;
  }
  if (setting == "thread=main" || setting == "thread=worker") {
    worker_ = setting == "thread=worker";
    return true;
  }
  error = fmt::format("unknown analytics setting '{}' (status=NAME, latency=DURATION, thread=main|worker)", setting);
  return false;
}

}  // namespace cr
