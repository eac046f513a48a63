#pragma once
// The components' routines: starts each (it runs at once up to its first wait), resumes it where its
// wait ends, and stops it with its owner. Each point of the frame where waits end (after a fixed
// step; after Update, for frames, seconds and conditions; after rendering) has a queue of its own
// holding the routines that wait for it, in the order they were started, so a point looks at no
// routine waiting for another. Owned by the Engine, which calls Resume at those points (Engine.h).
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace cr {

class Component;

class RoutineScheduler final : public WaitListener {
 public:
  enum Point : std::size_t { kFixedStep, kFrame, kEndOfFrame, kPoints };

  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Refused (logged, and a finished handle returned) when `owner` is destroyed or inactive.
  Coroutine Start(Component& owner, Routine routine);
  // Every routine of `owner` (nullptr: those without one) is resumed no more.
  void StopOwnedBy(const Component* owner);
  void Stop(const Coroutine& c);
  // Routines neither finished nor stopped.
  std::size_t running() const;
  // Resumes, in the order they were started, the routines whose wait ends at `point`.
  void Resume(Point point);
  // Frees every routine (their frames' locals may refer to objects that are about to go).
  void Clear();

 private:
  void WaitBegan(RoutineState& s) override;
  bool Ends(RoutineState& s, Point point);
  void File(RoutineState& s, Point point);
  void ResumeOne(RoutineState& s);
  void Sweep();

  std::vector<std::shared_ptr<RoutineState>> list_;  // every routine not yet freed, in start order
  // Those waiting for each point (owned by list_; each leaves its queue before Sweep frees it).
  std::vector<RoutineState*> queues_[kPoints];
  std::vector<RoutineState*> ready_, filedDuringScan_;  // Resume's buffers, kept between calls
  bool scanning_ = false;
  unsigned long long nextSeq_ = 1;
  bool mayHaveEnded_ = false;  // a step was resumed or a routine stopped since the last Sweep
};

}  // namespace cr
