#pragma once
// The clock of a simulated service: answers wait here until their time has come and run, in the
// order they became due (ties in the order they were asked), when the front-end advances the clock
// once per tick. So a service answers later than the call that asked, never from inside it, and a
// run repeats exactly. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

namespace cr {

class AnswerQueue {
 public:
  void After(double delaySeconds, std::function<void()> answer);
  // Moves the clock on and runs every answer now due, also those that came due through an answer
  // run here.
  void Advance(double seconds);
  void Clear();
  std::size_t pending() const { return answers_.size(); }
  double now() const { return clock_; }

 private:
  struct Answer {
    double due;
    std::uint64_t seq;
    std::function<void()> fn;
  };
  std::vector<Answer> answers_;
  double clock_ = 0;
  std::uint64_t nextSeq_ = 1;
};

}  // namespace cr
