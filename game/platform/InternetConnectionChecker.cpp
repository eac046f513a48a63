/*
 * Compares reachability with the runner's state each frame and keeps in held_ the runner it
 * stopped, if any.
 */
#include "game/platform/InternetConnectionChecker.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace cr {

void InternetConnectionChecker::Update() { CheckNetConnection(); }

void InternetConnectionChecker::CheckNetConnection() {
  const bool reachable = Application::internetReachability() != NetworkReachability::NotReachable;
  Player* runner = nullptr;
  if (Engine::Get().activeScene().name == "GameScene") {  // read in place: this runs every frame
    Player* p = Player::Instance();
    if (p && p->isStartTouched) runner = p;
  }
  if (!reachable) {
    // A runner already stopped is not claimed; on later offline frames this test fails and held_
    // stays.
    if (runner && runner->IsStart) {
      runner->IsStart = false;
      held_ = runner;
    }
    if (connectionAlert) connectionAlert->SetActive(true);
    return;
  }
  // A runner held in a scene since left no longer matches and is not restarted.
  if (Player* held = held_.get(); held && held == runner) held->IsStart = true;
  held_.Reset();
  if (connectionAlert) connectionAlert->SetActive(false);
}

}  // namespace cr
