/*
 * Keeps one generator for the whole program: four words of state and a queue of scripted values. A
 * draw takes from the queue first and advances the state only when the queue is empty, so scripted
 * draws leave the seeded sequence where it was.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <deque>

namespace cr {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct GeneratorState {
  std::uint64_t s[4] = {};
  std::deque<double> script;
  GeneratorState() { Seed(0); }
  // Spreads one seed over the four words, because an all-zero state would yield zeros forever. The
  // script queue is left alone.
  void Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& w : s) w = SplitMix(x);
  }
  // xoshiro256**
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
  bool TakeScripted(double& v) {
    if (script.empty()) return false;
    v = script.front();
    script.pop_front();
    return true;
  }
};

GeneratorState& Generator() {
  static GeneratorState state;
  return state;
}

// 24 random bits make every float in [0, 1) equally likely and never round up to 1.
float NextUnit() { return static_cast<float>(Generator().Next() >> 40) * (1.0f / 16777216.0f); }

}  // namespace

void Random::InitState(std::uint64_t seed) { Generator().Seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    double ignored = 0;
    Generator().TakeScripted(ignored);  // a scripted value is still used up, in draw order
    return minInclusive;
  }
  double v = 0;
  if (Generator().TakeScripted(v)) {
    // NaN fails both comparisons below and would reach the int cast, where the result is
    // undefined. With Range(0, 10), a scripted 12.7 gives 9 and 3.9 gives 3.
    if (std::isnan(v)) return minInclusive;
    if (v < minInclusive) return minInclusive;
    if (v > maxExclusive - 1) return maxExclusive - 1;
    return static_cast<int>(std::floor(v));
  }
  // Widened before subtracting: the full int range spans 4294967295, too much for an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift with rejection: no modulo bias, identical on every platform.
  std::uint64_t x = Generator().Next() >> 32;
  std::uint64_t m = x * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // The threshold is 2^32 mod span, 6 for a span of 10, and lower low halves are redrawn. It is
    // always below span, so the division can be skipped when low is not.
    const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      x = Generator().Next() >> 32;
      m = x * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  double v = 0;
  float u = 0;
  if (Generator().TakeScripted(v)) {
    if (std::isnan(v)) v = 0;
    // A scripted 1 is let through to reach max: Range(2, 6) gives 4 for 0.5 and 6 for 1.
    u = static_cast<float>(v < 0 ? 0.0 : (v > 1 ? 1.0 : v));
  } else {
    u = NextUnit();
  }
  return min + (max - min) * u;
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::Script(std::vector<double> values) {
  for (double v : values) Generator().script.push_back(v);
}

std::size_t Random::scriptedLeft() { return Generator().script.size(); }

void Random::Reset() {
  Generator().script.clear();
  Generator().Seed(0);
}

}  // namespace cr
