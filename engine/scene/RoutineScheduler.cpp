#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace cr {

namespace {
// Real-time and scaled waits compare sums of frame times; a hair of tolerance keeps a 0.1 s wait
// at 60 frames a second to six frames instead of seven when the sum rounds just below.
constexpr double kTimeEpsilon = 1e-5;

RoutineScheduler::Point PointOf(WaitKind kind) {
  switch (kind) {
    case WaitKind::FixedUpdate: return RoutineScheduler::kFixedStep;
    case WaitKind::EndOfFrame: return RoutineScheduler::kEndOfFrame;
    default: return RoutineScheduler::kFrame;
  }
}

bool StartedBefore(const RoutineState* a, const RoutineState* b) { return a->seq < b->seq; }

// What Sweep frees.
bool Freed(const RoutineState* s) { return (s->done || s->stopped) && !s->running; }
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& s : list_) {
    if (s->handle) s->handle.destroy();
    s->handle = {};
    s->continuation.reset();
  }
  list_.clear();
  for (auto& q : queues_) q.clear();
}

Coroutine RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.alive() || owner.destroyed_ || !owner.gameObject_->activeInHierarchy()) {
    Debug::LogError(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive",
                                owner.gameObject_ ? owner.gameObject_->name : std::string("?")));
    h.destroy();
    auto s = std::make_shared<RoutineState>();
    s->done = true;
    return Coroutine(s);
  }
  owner.startedRoutines_ = true;
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = &owner;
  s->ownerLife = owner.life();
  s->self = s;
  s->listener = this;
  s->seq = nextSeq_++;
  h.promise().state = s.get();
  list_.push_back(s);
  ResumeOne(*s);
  return Coroutine(s);
}

void RoutineScheduler::WaitBegan(RoutineState& s) {
  if (scanning_) {
    filedDuringScan_.push_back(&s);  // (a wait condition started a routine) filed once the scan ends
  } else {
    File(s, PointOf(s.wait));
  }
}

// Into the point's queue at its place in the starting order (mostly at the end, or where it was).
void RoutineScheduler::File(RoutineState& s, Point point) {
  auto& q = queues_[point];
  q.insert(std::upper_bound(q.begin(), q.end(), &s, StartedBefore), &s);
}

void RoutineScheduler::ResumeOne(RoutineState& s) {
  mayHaveEnded_ = true;  // this step, or one it leads to, may end or stop a routine
  s.wait = WaitKind::None;
  s.predicate = nullptr;
  s.running = true;
  s.handle.resume();
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  // Called for every component that is deactivated or destroyed; most never started a routine.
  if (owner && !owner->startedRoutines_) return;
  for (auto& s : list_)
    if (s->owner == owner && !s->done) {
      s->stopped = true;
      mayHaveEnded_ = true;
    }
}

void RoutineScheduler::Stop(const Coroutine& c) {
  if (c.state() && !c.state()->done) {
    c.state()->stopped = true;
    mayHaveEnded_ = true;
  }
}

std::size_t RoutineScheduler::running() const {
  std::size_t n = 0;
  for (const auto& s : list_) n += (!s->done && !s->stopped) ? 1 : 0;
  return n;
}

// Whether the wait of `s`, filed at `point`, ends now. A wait condition that throws stops its routine.
bool RoutineScheduler::Ends(RoutineState& s, Point point) {
  if (s.running) return false;
  switch (point) {
    case kFixedStep: return s.fixedStamp < Time::fixedStepCount;
    case kEndOfFrame: return true;
    default: break;
  }
  if (s.frameStamp >= Time::frameCount) return false;  // not in the frame the wait began
  switch (s.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::time + kTimeEpsilon >= s.until;
    case WaitKind::SecondsRealtime: return Time::realtimeSinceStartup + kTimeEpsilon >= s.until;
    case WaitKind::Until: {
      std::string error;
      try {
        return s.predicate && s.predicate();
      } catch (const std::exception& e) {
        error = e.what();
      } catch (...) {
        error = "unknown exception";
      }
      Debug::LogError(
          fmt::format("{} on '{}': a wait condition threw: {}", s.owner->TypeName(), s.owner->ObjectName(), error));
      s.stopped = true;
      mayHaveEnded_ = true;
      return false;
    }
    default: return false;
  }
}

void RoutineScheduler::Resume(Point point) {
  // The queue is filtered in place: what goes on waiting keeps its order, what is ready is taken
  // out, what has finished or stopped drops out.
  std::vector<RoutineState*>& q = queues_[point];
  ready_.clear();
  scanning_ = true;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    RoutineState* s = q[i];
    if (s->done || s->stopped) continue;
    if (Ends(*s, point)) {
      ready_.push_back(s);
    } else if (!s->stopped) {
      q[kept++] = s;
    }
  }
  q.resize(kept);
  scanning_ = false;
  for (RoutineState* s : filedDuringScan_) File(*s, PointOf(s->wait));
  filedDuringScan_.clear();
  for (RoutineState* s : ready_) {
    if (!s->stopped && !s->done && !s->running && s->ownerLife->target) {
      ResumeOne(*s);
    } else if (!s->stopped && !s->done) {
      File(*s, point);  // its owner is gone but it was not stopped: it keeps its wait
    }
  }
  ready_.clear();
  // A routine ends or stops only in a step resumed here or through a stop: with neither since the
  // last sweep there is nothing to free.
  if (mayHaveEnded_) Sweep();
}

void RoutineScheduler::Sweep() {
  mayHaveEnded_ = false;
  bool any = false;
  for (const auto& s : list_) any = any || Freed(s.get());
  if (!any) return;
  for (auto& s : list_) {
    if (Freed(s.get())) {
      if (s->handle) s->handle.destroy();
      s->handle = {};
      s->continuation.reset();
    }
  }
  // What is freed leaves its queue before the list lets it go (a frame freed above may have
  // stopped another routine, freed in the same loop).
  auto gone = [](const RoutineState* s) { return !s->handle; };
  for (auto& q : queues_) std::erase_if(q, gone);
  std::erase_if(list_, [](const auto& s) { return !s->handle; });
}

}  // namespace cr
