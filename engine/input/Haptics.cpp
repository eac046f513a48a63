/*
 * Records haptic requests in a bounded log and a separate running total, both function-local
 * statics created on first use.
 */
#include "engine/input/Haptics.h"

#include "engine/core/Time.h"

namespace cr {

namespace {
std::deque<Haptics::Event>& Log() {
  static std::deque<Haptics::Event> events;
  return events;
}
std::size_t& Total() {
  static std::size_t total = 0;
  return total;
}
}  // namespace

void Haptics::LightImpact() {
  if (!enabled) return;
  Log().push_back({HapticPreset::LightImpact, Time::frameCount});
  // Request 4097 pushes out the oldest entry, while the total still reaches 4097.
  if (Log().size() > kEventLogSize) Log().pop_front();
  ++Total();
}
std::size_t Haptics::count() { return Total(); }
const std::deque<Haptics::Event>& Haptics::events() { return Log(); }
void Haptics::Reset() {
  Log().clear();
  Total() = 0;
  enabled = true;
}

}  // namespace cr
