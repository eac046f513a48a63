#pragma once
// The stage's sky: on the map's root, it gives the main camera the map's sky colour when the
// stage starts (the camera belongs to the runner, the colour to the map).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace cr {

class MapLook : public MonoBehaviour {
  CR_COMPONENT(MapLook)
  Color sky{0.55f, 0.78f, 0.95f, 1};
  void Start() override;
};

}  // namespace cr
