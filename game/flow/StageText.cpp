/*
 * Counts stages from one: StageNum 0, settled in GameManager's Awake, is shown as "Stage 1".
 */
#include "game/flow/StageText.h"

#include <string>

#include "game/flow/GameManager.h"

namespace cr {

void StageText::Start() {
  txt = GetComponent<Text>();
  GameManager* gm = GameManager::Instance();
  if (!txt || !gm) return;
  txt->text = "Stage " + std::to_string(gm->StageNum + 1);
}

}  // namespace cr
