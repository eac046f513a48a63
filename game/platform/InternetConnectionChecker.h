#pragma once
// Watches the device's network reachability every frame. Without a network it shows
// `connectionAlert` and, in "GameScene", holds the runner still from the first frame offline,
// before or after the start touch, so no touch starts the run while the alert says it waits; with
// a network it hides the alert and gives back its hold.
//
// The hold is one of the runner's counted holds (RunnerHolds): the watcher gives back only the hold
// it took and never writes Player::IsStart, so the finish, a result screen, a panel or the pause
// keep the runner stopped whatever the network does. Main thread; the reachability is a value the
// front-end keeps current, so a frame only reads it.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class InternetConnectionChecker : public MonoBehaviour {
  CR_COMPONENT(InternetConnectionChecker)
  InternetConnectionChecker() = default;
  InternetConnectionChecker(const InternetConnectionChecker&) = default;

  Ref<GameObject> connectionAlert;

  void Update() override;
  void OnDisable() override;
  void CheckNetConnection();
  // The watcher holds the runner right now.
  bool holding() const { return holding_; }

  static void DeclareFields(Fields<InternetConnectionChecker>& f) { CR_FIELD(f, connectionAlert); }

 private:
  bool holding_ = false;
};

}  // namespace cr
