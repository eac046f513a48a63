#pragma once
// The finish at the end of the track. When the runner's body (tag "Player") enters, the ending
// plays: applause, the runner stops on the spline, the camera is detached and placed at
// `camerapos`, the runner at `playerpos`, the runner's "Final" flag is set and the confetti objects
// are switched on. Three real-time seconds later one result screen of the UIManager on
// GameManager's object opens: EngindUI when the carried card stands at level 2 or 3 (read then, so
// a level-up in the last moment counts), EndingUITwo otherwise. Nothing is saved here.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/cards/CardDB.h"

namespace cr {

class Collider;

class Final : public MonoBehaviour {
  CR_COMPONENT(Final)
  Final() = default;
  Final(const Final&) = default;

  Ref<Transform> cubePos;
  Ref<Transform> endingCameraPos;
  std::vector<Ref<GameObject>> collectionPanel;
  Ref<GameObject> panelCard;
  Ref<GameObject> collectionPanelObj;
  std::vector<Ref<ParticleSystem>> confetties;
  Ref<Transform> camerapos;
  Ref<Transform> playerpos;

  static constexpr float kResultDelay = 3.0f;               // real-time seconds
  static constexpr int kEngindUILevel = kTopOrdinaryLevel;  // the better screen from this level on

  void OnTriggerEnter(Collider& other) override;
  Routine Ending(Ref<GameObject> body);

  static void DeclareFields(Fields<Final>& f) {
    CR_FIELD(f, cubePos);
    CR_FIELD(f, endingCameraPos);
    CR_FIELD(f, collectionPanel);
    CR_FIELD(f, panelCard);
    CR_FIELD(f, collectionPanelObj);
    CR_FIELD(f, confetties);
    CR_FIELD(f, camerapos);
    CR_FIELD(f, playerpos);
  }
};

}  // namespace cr
