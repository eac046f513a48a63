#include "game/flow/MapSpawner.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Spline.h"
#include "game/flow/GameManager.h"
#include "game/runner/Gate.h"

namespace cr {

void MapSpawner::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm || Maps.empty()) return;
  const int mapIndex = gm->StageIndex(static_cast<int>(Maps.size()));
  const GameObject& templ = *Maps[static_cast<std::size_t>(mapIndex)];
  GameObject& map = Instantiate(templ, templ.transform().position(), templ.transform().rotation());
  gm->CurrentMap = &map;
  gm->spline = map.GetComponent<SplineComputer>();

  // Map 0 comes round again after every map was played: its later passes use the second reward gate.
  if (mapIndex == 0 && gm->StageNum > 0) {
    if (GameObject* first = Engine::Get().Find("GateRewardMoving2")) first->SetActive(false);
    if (GameObject* parent = Engine::Get().Find("GateRewardMovingParent"))
      ChildAt(parent->transform(), Gate::kHeldGateChild).gameObject().SetActive(true);
  }
}

}  // namespace cr
