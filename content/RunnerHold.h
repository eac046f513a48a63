#pragma once
// Holds the runner while a screen over the stage is open (the albums, the viewer, the gallery, the
// pack screen, the review, settings and pause panels, the error popup): it stands still
// (Player::IsStuck) and takes no steering (Player::InputStop) from the moment the first such screen
// shows until the last one goes, and then gets back exactly the flags it had. Put one on each
// screen's root object; screens may stack. The count is the runner's one count of holds
// (RunnerHolds), which the network watcher and a service dialog share.
#include "engine/scene/Component.h"
#include "game/runner/Player.h"

namespace cr {

class RunnerHold : public MonoBehaviour {
  CR_COMPONENT(RunnerHold)
  RunnerHold() = default;
  RunnerHold(const RunnerHold&) = default;

  void OnEnable() override;
  void OnDisable() override;

  // Screens holding the runner of this scene right now.
  static int holds();

 private:
  bool holding_ = false;
};

}  // namespace cr
