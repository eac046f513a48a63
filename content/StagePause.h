#pragma once
// The stage's pause panel ("PausePanel" of "GameScene"): its "PauseButton" and the window's Esc
// both open it, and Esc or its "Resume" close it. It is a pause of the game, not of the app: game
// time stands still and the runner is held (PausesGame, RunnerHold), the UI goes on, and coming
// back from it is no return to the app (no app-open ad).
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"

namespace cr {

class StagePause {
 public:
  // The panel of the scene being played; gone with its scene.
  static inline Ref<GameObject> panel;
  // Opens the panel, or closes it when it is up. False (and nothing happens) without one.
  static bool Toggle();
};

}  // namespace cr
