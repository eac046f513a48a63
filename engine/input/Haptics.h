#pragma once
// Haptic feedback presets. The device front-end plays them; the engine records each request so that
// tests and scripts can read what was asked for: the last kEventLogSize requests (a long run's
// memory stays flat) and the count of them all.
#include <cstddef>
#include <deque>

namespace cr {

enum class HapticPreset { LightImpact };

class Haptics {
 public:
  // Off (the player's vibration switch): requests are dropped, not played and not recorded.
  static inline bool enabled = true;
  static void LightImpact();
  static constexpr std::size_t kEventLogSize = 4096;
  static std::size_t count();  // requests since the last Reset, also those that left the log
  struct Event {
    HapticPreset preset;
    long long frame;  // Time::frameCount when it was asked for
  };
  static const std::deque<Event>& events();  // the last kEventLogSize, oldest first
  static void Reset();
};

}  // namespace cr
