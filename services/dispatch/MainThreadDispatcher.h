#pragma once
// Hands work from any thread to the main thread.
//
// Enqueue() may be called from any thread; the action always runs later, on the main thread, in
// Drain(), even when it was enqueued on the main thread. The engine drains once at the start of
// every frame. A drain runs what was queued when it began, in queue order (so each thread's
// actions run in the order that thread enqueued them); actions enqueued while it runs wait for the
// next drain, so one drain always ends. An action that throws is logged as an error and the drain
// goes on with the next one.
//
// Instance() creates the shared dispatcher on its first call and takes the calling thread as the
// main thread: obtain it first on the main thread, before any other thread can reach it.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cr {

class MainThreadDispatcher {
 public:
  using Action = std::function<void()>;

  static MainThreadDispatcher& Instance();
  // Drops everything queued in the shared dispatcher and makes the calling thread its main thread.
  static void ResetForTests();

  // The constructing thread is the main thread of this dispatcher.
  MainThreadDispatcher();
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // Any thread. An empty action is ignored.
  void Enqueue(Action action);
  // Main thread only: called elsewhere it runs nothing and logs an error. Returns how many actions
  // ran (those that threw included).
  std::size_t Drain();
  bool IsMainThread() const;
  // Actions waiting for the next drain (any thread; a snapshot).
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Action> queue_;
  std::atomic<std::size_t> queued_{0};  // queue_.size(), readable without the lock
  std::atomic<std::thread::id> mainThread_;
};

}  // namespace cr
