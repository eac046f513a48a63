#pragma once
// Haptic feedback presets. The device front-end plays them; the engine records each request so that
// tests and scripts can read what was asked for.
#include <cstddef>
#include <vector>

namespace cr {

enum class HapticPreset { LightImpact };

class Haptics {
 public:
  static void LightImpact();
  static std::size_t count();  // requests since the last Reset
  struct Event {
    HapticPreset preset;
    long long frame;  // Time::frameCount when it was asked for
  };
  static const std::vector<Event>& events();
  static void Reset();
};

}  // namespace cr
