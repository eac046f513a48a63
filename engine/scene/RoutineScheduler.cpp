#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <iterator>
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

bool StartedBefore(const std::shared_ptr<RoutineState>& a, const std::shared_ptr<RoutineState>& b) {
  return a->seq < b->seq;
}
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
  if (std::shared_ptr<RoutineState> self = s.self.lock()) File(std::move(self), PointOf(s.wait));
}

// Into the point's queue at its place in the starting order (mostly the end).
void RoutineScheduler::File(std::shared_ptr<RoutineState> s, Point point) {
  auto& q = queues_[point];
  q.insert(std::upper_bound(q.begin(), q.end(), s, StartedBefore), std::move(s));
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
  // The queue is taken out while its waits are looked at: a wait condition may start a routine,
  // which files its own wait into the (emptied) queue meanwhile.
  std::vector<std::shared_ptr<RoutineState>>& q = queues_[point];
  scan_.clear();
  scan_.swap(q);
  stay_.clear();
  ready_.clear();
  for (auto& sp : scan_) {
    if (sp->done || sp->stopped) continue;  // leaves the queue
    if (Ends(*sp, point)) {
      ready_.push_back(std::move(sp));
    } else if (!sp->stopped) {
      stay_.push_back(std::move(sp));
    }
  }
  scan_.clear();
  // Those that go on waiting, back in starting order with any filed meanwhile.
  if (q.empty()) {
    q.swap(stay_);
  } else if (!stay_.empty()) {
    scan_.reserve(q.size() + stay_.size());
    std::merge(stay_.begin(), stay_.end(), q.begin(), q.end(), std::back_inserter(scan_), StartedBefore);
    q.swap(scan_);
    scan_.clear();
  }
  stay_.clear();
  for (auto& sp : ready_) {
    if (!sp->stopped && !sp->done && !sp->running && sp->ownerLife->target) {
      ResumeOne(*sp);
    } else if (!sp->stopped && !sp->done) {
      File(sp, point);  // its owner is gone but it was not stopped: it keeps its wait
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
  for (auto& s : list_) {
    if ((s->done || s->stopped) && !s->running) {
      if (s->handle) s->handle.destroy();
      s->handle = {};
      s->continuation.reset();
      any = true;
    }
  }
  if (any) std::erase_if(list_, [](const auto& s) { return !s->handle; });
}

}  // namespace cr
