#pragma once
// Makes the stage's track when "GameScene" starts: a copy of Maps[StageNum mod Maps.size()] at the
// template's own pose becomes GameManager::CurrentMap, and the spline on its root GameManager::spline.
// On a later pass over map 0 (StageNum > 0) the first reward gate "GateRewardMoving2" is switched
// off and the gate held by "GateRewardMovingParent" (its Gate::kHeldGateChild) switched on instead.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class MapSpawner : public MonoBehaviour {
  CR_COMPONENT(MapSpawner)
  MapSpawner() = default;
  MapSpawner(const MapSpawner&) = default;

  std::vector<Ref<GameObject>> Maps;

  void Start() override;

  static void DeclareFields(Fields<MapSpawner>& f) { f("Maps", &MapSpawner::Maps); }
};

}  // namespace cr
