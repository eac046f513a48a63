/*
 * Start launches a coroutine that suspends for kSeconds and then loads the run's scene.
 */
#include "content/TradeSceneNotice.h"

#include "engine/scene/Scene.h"

namespace cr {

void TradeSceneNotice::Start() { StartCoroutine(BackToRun()); }

Routine TradeSceneNotice::BackToRun() {
  co_await WaitForSeconds{kSeconds};
  SceneManager::LoadScene("GameScene");
}

}  // namespace cr
