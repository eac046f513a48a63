#pragma once
// A hint that has done its job once the player drags: the object goes at the first moving touch.
#include "engine/scene/Component.h"

namespace cr {

class HideOnDrag : public MonoBehaviour {
  CR_COMPONENT(HideOnDrag)
  void Update() override;
};

}  // namespace cr
