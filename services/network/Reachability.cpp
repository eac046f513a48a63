/*
 * Keeps one process-wide reading of whether the machine is online and lets an override stand in
 * for it. StartWatcher probes once on the calling thread, then a background thread refreshes the
 * atomic reading, or machineReading does so when it is due in a build without threads. Stopping
 * the watcher leaves the last reading in place; Reset puts it back to true.
 */
#include "services/network/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Compat.h"

namespace cr {
namespace {

struct Watcher {
  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;
  std::thread thread;
  // Without threads the main thread reads the probe itself, when a reading is older than the
  // interval (a cheap probe there: the page asks the browser).
  std::function<bool()> probe;
  std::chrono::steady_clock::duration interval{};
  std::chrono::steady_clock::time_point due{};
};

struct Network {
  std::atomic<bool> reading{true};
  // -1 none, 0 off, 1 on.
  std::atomic<int> override{-1};
  std::unique_ptr<Watcher> watcher;
  // A watcher still running at exit is stopped, not left to end the process.
  ~Network() { Reachability::StopWatcher(); }
};

Network& Net() {
  static Network s;
  return s;
}

}  // namespace

bool Reachability::Usable(unsigned flags, bool hasAddress) {
  return (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && hasAddress;
}

bool Reachability::MachineOnline() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool online = false;
  // The list has an entry for each address, so one interface can appear several times; the first
  // usable entry ends the search. An entry's address may be null or of another family, and then it
  // does not count.
  for (const ifaddrs* i = list; i && !online; i = i->ifa_next) {
    const bool hasAddress =
        i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    online = Usable(i->ifa_flags, hasAddress);
  }
  freeifaddrs(list);
  return online;
}

void Reachability::StartWatcher(double intervalSeconds, std::function<bool()> probe) {
  // The old thread is joined first, so it cannot store a late result over the new probe's reading,
  // and replacing the watcher never destroys a joinable std::thread, which would end the process.
  StopWatcher();
  Network& s = Net();
  s.reading.store(probe ? probe() : true);
  auto w = std::make_unique<Watcher>();
  // The thread can keep this pointer because moving the unique_ptr does not move the Watcher, and
  // StopWatcher joins before freeing it.
  Watcher* raw = w.get();
  const auto interval = std::chrono::duration<double>(intervalSeconds > 0 ? intervalSeconds : 1.0);
  if constexpr (!kThreads) {
    w->interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
    w->due = std::chrono::steady_clock::now() + w->interval;
    w->probe = std::move(probe);
    s.watcher = std::move(w);
    return;
  }
  w->thread = std::thread([raw, interval, probe = std::move(probe)] {
    std::unique_lock lock(raw->mutex);
    while (!raw->wake.wait_for(lock, interval, [raw] { return raw->quit; })) {
      // The probe runs unlocked, so StopWatcher can set quit meanwhile; its join still waits for
      // that probe to finish.
      lock.unlock();
      const bool online = probe ? probe() : true;
      Net().reading.store(online);
      lock.lock();
    }
  });
  s.watcher = std::move(w);
}

void Reachability::StopWatcher() {
  Network& s = Net();
  if (!s.watcher) return;
  {
    // Setting quit under the mutex keeps the wake-up from falling between the thread's check of
    // quit and its sleep.
    std::lock_guard lock(s.watcher->mutex);
    s.watcher->quit = true;
  }
  s.watcher->wake.notify_all();
  if (s.watcher->thread.joinable()) s.watcher->thread.join();
  s.watcher.reset();
}

bool Reachability::watching() { return Net().watcher != nullptr; }

namespace {
void ReadIfDue(Network& s) {
  if constexpr (!kThreads) {
    if (!s.watcher) return;
    Watcher& w = *s.watcher;
    const auto now = std::chrono::steady_clock::now();
    if (now < w.due) return;
    // Counted from now, so missed intervals are not made up: with a 1 s interval due at 5.0 and
    // read at 7.3, the next is due at 8.3.
    w.due = now + w.interval;
    s.reading.store(w.probe ? w.probe() : true);
  }
}
}  // namespace

bool Reachability::machineReading() {
  ReadIfDue(Net());
  return Net().reading.load();
}

void Reachability::SetOverride(std::optional<bool> reachable) {
  Net().override.store(reachable ? (*reachable ? 1 : 0) : -1);
}

std::optional<bool> Reachability::override() {
  const int o = Net().override.load();
  if (o < 0) return std::nullopt;
  return o == 1;
}

bool Reachability::reachable() {
  const int o = Net().override.load();
  return o < 0 ? machineReading() : o == 1;
}

void Reachability::Reset() {
  StopWatcher();
  Net().override.store(-1);
  Net().reading.store(true);
}

}  // namespace cr
