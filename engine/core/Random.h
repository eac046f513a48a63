#pragma once
// The game's one random generator (xoshiro256** seeded through splitmix64): the same seed gives the
// same draws on every platform and library. Tests can script the next draws to hit a boundary:
// after Script({v1, v2, ...}) the next draws return the scripted values in order, then seeded
// draws go on. An integer draw takes a scripted value as it stands (clamped into its range); a
// float draw or value() takes it as a fraction in [0, 1) of its range.
#include <cstdint>
#include <vector>

namespace cr {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max] (max itself only through rounding or a script).
  static float Range(float min, float max);
  // Float in [0, 1).
  static float value();
  static void Script(std::vector<double> values);
  static std::size_t scriptedLeft();
  // Seed 0 state, no script.
  static void Reset();
};

}  // namespace cr
