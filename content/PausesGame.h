#pragma once
// While its object is active, game time stands still (Time::timeScale 0): the runner, the track and
// scaled waits stop, the UI and real-time waits go on. The scale it found is put back when the
// object goes inactive or is destroyed. For panels opened over a run, such as the stage's settings.
#include "engine/scene/Component.h"

namespace cr {

class PausesGame : public MonoBehaviour {
  CR_COMPONENT(PausesGame)
  void OnEnable() override;
  void OnDisable() override;

 private:
  float saved_ = 1;
  bool pausing_ = false;
};

}  // namespace cr
