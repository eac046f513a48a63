#pragma once
// The launch options of a quiet headless game, the same run every time for one seed: on a
// throw-away store unless a path is given, with the network on whatever the machine has (a machine
// without one would hold the runner). Every test and benchmark that launches the game starts from
// these and sets what it is about on top.
#include <cstdint>
#include <string>
#include <utility>

#include "app/Launcher.h"

namespace cr::test {

inline LaunchOptions HeadlessOptions(std::uint64_t seed, std::string savePath = ":memory:") {
  LaunchOptions o;
  o.headless = true;
  o.savePath = std::move(savePath);
  o.seed = seed;
  o.mute = true;
  o.network = true;
  return o;
}

}  // namespace cr::test
