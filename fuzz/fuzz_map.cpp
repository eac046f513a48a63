// A map file of any bytes is read or refused with a message; an accepted map keeps every object on
// the track and its values in range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/MapData.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (cr::Debug::SetEcho(false), true);
  (void)quiet;
  cr::MapData m;
  std::string error;
  if (cr::MapData::Parse(std::string(reinterpret_cast<const char*>(data), size), m, error)) {
    if (m.points.size() < 2 || m.width <= 0 || m.finishD <= 0 || m.confetti < 0 || m.confetti > 50) __builtin_trap();
    long long sum = 0;
    for (const auto& g : m.valueGates) {
      if (g.value == 0 || g.value < -1000 || g.value > 1000 || g.d < 0) __builtin_trap();
      sum += g.value;
    }
    (void)sum;
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
