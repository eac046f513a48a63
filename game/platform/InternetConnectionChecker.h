#pragma once
// Watches the device's network reachability every frame. Without a network it shows
// `connectionAlert` and, in "GameScene" once the player has made the start touch, holds the runner
// (Player::IsStart false); with a network it hides the alert and lets go of the runner.
//
// It lets go only of a hold it made itself: when the network comes back it sets IsStart again only
// on the runner it stopped, and leaves the flag alone otherwise. So the finish, a result screen or
// any other screen that stops the runner is never undone by this watcher. Main thread; the
// reachability is a value the front-end keeps current, so a frame only reads it.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "game/runner/Player.h"

namespace cr {

class InternetConnectionChecker : public MonoBehaviour {
  CR_COMPONENT(InternetConnectionChecker)
  InternetConnectionChecker() = default;
  InternetConnectionChecker(const InternetConnectionChecker&) = default;

  Ref<GameObject> connectionAlert;

  void Update() override;
  void CheckNetConnection();

  static void DeclareFields(Fields<InternetConnectionChecker>& f) { CR_FIELD(f, connectionAlert); }

 private:
  Ref<Player> held_;  // the runner this checker stopped when the network went
};

}  // namespace cr
