#pragma once
// Timed sequences as C++20 coroutines. A component member returning `Routine` is started with
// `StartCoroutine(...)`, which runs it at once up to its first wait and returns a `Coroutine`
// handle; another routine can `co_await` that handle to wait for it to finish.
//
//   Routine Fade() { co_await NextFrame{}; ... co_await WaitForSecondsRealtime{0.1f}; ... }
//
// Waits: NextFrame, WaitForSeconds (scaled time), WaitForSecondsRealtime, WaitForFixedUpdate,
// WaitForEndOfFrame, WaitUntil(predicate), and a started Coroutine. Frame waits resume in the frame
// loop after Update; fixed waits after a fixed step's physics; end-of-frame waits after rendering.
// A routine belongs to the component that started it: once that component's object is destroyed or
// deactivated it is never resumed again (the step in progress finishes first). An exception thrown
// inside a routine ends that routine and is logged with its owner.
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Compat.h"

namespace cr {

class Object;
struct Life;
struct RoutineState;

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, FixedUpdate, EndOfFrame, Until, Routine };

// Told each time a routine begins a wait (other than for another routine): the scheduler files it
// for the point of the frame where that wait can end.
class WaitListener {
 public:
  virtual void WaitBegan(RoutineState& s) = 0;

 protected:
  WaitListener() = default;
  WaitListener(const WaitListener&) = default;
  WaitListener& operator=(const WaitListener&) = default;
  ~WaitListener() = default;
};

struct RoutineState {
  coroutine_handle<> handle;
  Object* owner = nullptr;  // the component that started it
  std::shared_ptr<Life> ownerLife;
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> continuation;  // a routine waiting for this one
  std::weak_ptr<RoutineState> self;
  WaitListener* listener = nullptr;            // the scheduler that runs it
  unsigned long long seq = 0;                  // when it was started, among the scheduler's routines
  long long frameStamp = 0;                    // frame in which the wait began
  long long fixedStamp = 0;                    // fixed step count when the wait began
  bool running = false;
  bool done = false;
  bool stopped = false;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
#if CR_SYMMETRIC_TRANSFER
    coroutine_handle<> await_suspend(Handle h) noexcept { return Next(h); }
#else
    void await_suspend(Handle h) noexcept { Next(h).resume(); }  // nothing of h is touched after
#endif
    void await_resume() noexcept {}
    // Ends the routine of `h`; the routine waiting for it, which goes on now, or a no-op coroutine.
    static coroutine_handle<> Next(Handle h) noexcept;
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  // Hands the coroutine frame over to the scheduler.
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Handle of a started routine; can be awaited by another routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool done() const { return !state_ || state_->done || state_->stopped; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

  bool await_ready() const noexcept { return done(); }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
};

namespace detail {
// Records the wait on the suspending routine's state and tells its scheduler.
void BeginWait(Routine::Handle h, WaitKind kind, double until = 0, std::function<bool()> pred = {});
double ScaledNow();
double RealNow();
}  // namespace detail

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Seconds, detail::ScaledNow() + seconds); }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h, WaitKind::SecondsRealtime, detail::RealNow() + seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::FixedUpdate); }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h, WaitKind::Until, 0, predicate); }
  void await_resume() const noexcept {}
};

}  // namespace cr
