#pragma once
// The launch options of a quiet headless game on a throw-away store, the same run every time for one
// seed: what the soak test and the headless stage benchmark play.
#include <cstdint>

#include "app/Launcher.h"

namespace cr::test {

inline LaunchOptions HeadlessOptions(std::uint64_t seed) {
  LaunchOptions o;
  o.headless = true;
  o.savePath = ":memory:";
  o.seed = seed;
  o.mute = true;
  return o;
}

}  // namespace cr::test
