#pragma once
// One count of everything that holds the runner of the current stage still: screens over the stage,
// the network watcher, a service dialog. While the count is above zero the runner stands
// (Player::IsStuck) and takes no steering (Player::InputStop); when the last hold goes it gets
// back exactly the flags it had before the first. Each holder keeps its own `holding` flag, so a
// holder gives back only the hold it took, and taking or giving twice is harmless.
// Main thread only.

namespace cr {

class RunnerHolds {
 public:
  // Takes a hold on Player::Instance() unless `holding` is set already; no runner, no hold.
  static void Take(bool& holding);
  // Gives back the hold `holding` says this holder has (none: nothing happens).
  static void Give(bool& holding);
  // Holds on the current runner right now.
  static int Count();
};

}  // namespace cr
