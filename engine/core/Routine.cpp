/*
 * Ties coroutine suspension to the RoutineState shared with the scheduler. Beginning a timed or
 * frame wait fills in that state and notifies the listener, while awaiting another routine links
 * the parent as its continuation instead. Final suspension logs a stored exception, then hands
 * control directly to the continuation.
 */
#include "engine/core/Routine.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace cr {

coroutine_handle<> Routine::FinalAwaiter::Next(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineState* s = p.state;
  if (!s) return noop_coroutine();
  s->done = true;
  s->running = false;
  if (p.error) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The owner is a raw pointer, so it is dereferenced only while its life record still has a
    // target.
    const bool ownerAlive = s->ownerLife && s->ownerLife->target;
    Debug::LogError(fmt::format("routine of {} on '{}' ended by an exception: {}",
                                ownerAlive ? s->owner->TypeName() : "a destroyed component",
                                ownerAlive ? s->owner->ObjectName() : std::string("?"), what));
  }
  // A routine waiting for this one goes on at once, in the same step.
  std::shared_ptr<RoutineState> cont = std::move(s->continuation);
  if (cont && !cont->stopped && !cont->done && cont->wait == WaitKind::Routine && cont->ownerLife &&
      cont->ownerLife->target && cont->handle) {
    cont->wait = WaitKind::None;
    cont->running = true;
    return cont->handle;
  }
  return noop_coroutine();
}

void Coroutine::await_suspend(Routine::Handle h) const noexcept {
  RoutineState* parent = h.promise().state;
  if (!parent) return;
  parent->wait = WaitKind::Routine;
  parent->running = false;
  parent->frameStamp = Time::frameCount;
  state_->continuation = parent->self.lock();
}

namespace detail {

void BeginWait(Routine::Handle h, WaitKind kind, double until, std::function<bool()> pred) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  s->wait = kind;
  // Timed waits store an absolute time: WaitForSeconds{0.5f} begun at 10 s gives 10.5.
  s->until = until;
  s->predicate = std::move(pred);
  s->frameStamp = Time::frameCount;
  s->fixedStamp = Time::fixedStepCount;
  s->running = false;
  // Told last, so the listener sees the kind, deadline, predicate and stamps already set.
  if (s->listener) s->listener->WaitBegan(*s);
}

double ScaledNow() { return Time::time; }
double RealNow() { return Time::realtimeSinceStartup; }

}  // namespace detail
}  // namespace cr
