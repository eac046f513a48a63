/*
 * Answers sit unsorted in a vector, and each pass of Advance() picks the earliest one due.
 */
#include "services/sim/AnswerQueue.h"

#include <algorithm>

namespace cr {

void AnswerQueue::After(double delaySeconds, std::function<void()> answer) {
  answers_.push_back({clock_ + std::max(0.0, delaySeconds), nextSeq_++, std::move(answer)});
}

void AnswerQueue::Advance(double seconds) {
  clock_ += std::max(0.0, seconds);
  for (;;) {
    auto next = answers_.end();
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
      // The tolerance absorbs rounding: ten steps of 0.1 sum to just under 1.0.
      if (it->due > clock_ + 1e-9) continue;
      if (next == answers_.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq)) next = it;
    }
    if (next == answers_.end()) return;
    // Moved out and erased first, since the answer may call After() or Clear() and invalidate
    // `next`.
    std::function<void()> fn = std::move(next->fn);
    answers_.erase(next);
    if (fn) fn();
  }
}

void AnswerQueue::Clear() { answers_.clear(); }

}  // namespace cr
