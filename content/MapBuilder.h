#pragma once
// Turns MapData into map templates for MapSpawner: a root with the track's SplineComputer, the road,
// and every gate, gem, trap, trap button, jump pad, reward gate and the finish with the components
// and object layout the runner stage relies on (the children read by position are created through
// the ChildSlots of Gate and Gem, which check it):
//   value gate "Gate": Gate + trigger; child 0 "Label" TextMesh (its value), child 1 the panel;
//   reward gate "GateReward": Gate (isReward) + Animator + trigger; child 0 "Label", child 1
//     "Slideshow" SpriteRenderer; in a "moving" holder the gate is the holder's child 0 and the
//     slideshow the holder's child 1 instead;
//   "Gem": Gem + trigger, child 0 "GemMesh"; "Trap": Trap + trigger; "TrapBtn": TrapBtn (its Trap);
//   "JumpPad": Animator (flag "Jump"), child 1 "JumpTrigger" with Jump + trigger;
//   "Finish": Final + trigger, with "playerpos", "camerapos" marks and confetti.
// Templates live outside every scene and are made once per engine lifetime.
#include <vector>

#include "content/CardArt.h"
#include "content/MapData.h"
#include "engine/scene/GameObject.h"

namespace cr {

class MapBuilder {
 public:
  // A new template from one map.
  static GameObject& Build(const MapData& map, const CardArtSet& art);
  // Templates of every shipped map, built on first use and again after an engine reset.
  static std::vector<Ref<GameObject>> Templates();
};

}  // namespace cr
