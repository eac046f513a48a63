#pragma once
// A marker on the buttons that are paid for with a rewarded advertisement ("RequestEpicCard",
// "restart", ...). It has no fields and no behaviour.
#include "engine/scene/Component.h"

namespace cr {

class RewardedADBtnManager : public Component {
  CR_COMPONENT(RewardedADBtnManager)
  RewardedADBtnManager() = default;
};

}  // namespace cr
