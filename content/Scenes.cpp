/*
 * Pairs each scene name with its builder; the position in the list is the build index, so order
 * matters.
 */
#include "content/Scenes.h"

#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "content/TradeScene.h"
#include "engine/scene/Scene.h"

namespace cr {

void RegisterScenes() {
  SceneManager::SetBuildList({
      {"LoadingScene", [] { BuildLoadingScene(); }},
      {"GameScene", [] { BuildGameScene(); }},
      {"TradeScene", [] { BuildTradeScene(); }},
  });
}

}  // namespace cr
