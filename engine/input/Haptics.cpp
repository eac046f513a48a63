#include "engine/input/Haptics.h"

#include "engine/core/Time.h"

namespace cr {

namespace {
std::vector<Haptics::Event>& Log() {
  static std::vector<Haptics::Event> events;
  return events;
}
}  // namespace

void Haptics::LightImpact() { Log().push_back({HapticPreset::LightImpact, Time::frameCount}); }
std::size_t Haptics::count() { return Log().size(); }
const std::vector<Haptics::Event>& Haptics::events() { return Log(); }
void Haptics::Reset() { Log().clear(); }

}  // namespace cr
