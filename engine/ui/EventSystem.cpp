#include "engine/ui/EventSystem.h"

namespace cr {
void EventSystem::ProcessFrame() {}
void EventSystem::Reset() {}
}  // namespace cr
