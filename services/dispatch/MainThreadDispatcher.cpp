#include "services/dispatch/MainThreadDispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Debug.h"

namespace cr {

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  static MainThreadDispatcher instance;
  return instance;
}

void MainThreadDispatcher::ResetForTests() {
  MainThreadDispatcher& d = Instance();
  std::vector<Action> dropped;
  {
    std::lock_guard lock(d.mutex_);
    dropped.swap(d.queue_);
    d.queued_.store(0, std::memory_order_release);
  }
  d.mainThread_.store(std::this_thread::get_id());
  // `dropped` is destroyed here, outside the lock: captured objects may enqueue from destructors.
}

MainThreadDispatcher::MainThreadDispatcher() : mainThread_(std::this_thread::get_id()) {}

void MainThreadDispatcher::Enqueue(Action action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(action));
  queued_.store(queue_.size(), std::memory_order_release);
}

std::size_t MainThreadDispatcher::Drain() {
  if (!IsMainThread()) {
    Debug::LogError("MainThreadDispatcher::Drain called off the main thread; nothing was run");
    return 0;
  }
  // Most frames have nothing queued: that is seen without taking the lock. An action queued just
  // after this look waits for the next drain, as one queued just after the swap below would.
  if (queued_.load(std::memory_order_acquire) == 0) return 0;
  std::vector<Action> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    queued_.store(0, std::memory_order_release);
  }
  // Run outside the lock so an action can enqueue (for the next drain) without deadlock.
  for (Action& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("main-thread action threw: ") + e.what());
    } catch (...) {
      Debug::LogError("main-thread action threw a non-standard exception");
    }
  }
  return batch.size();
}

bool MainThreadDispatcher::IsMainThread() const { return mainThread_.load() == std::this_thread::get_id(); }

std::size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace cr
