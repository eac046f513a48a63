#pragma once
// The run's HUD over "GameScene": beside the card, the balance toward the card's next level
// ("12 / 20 → ★★"; below zero, after trap walls, a red "DEBT 35 → ★★"; at the top ordinary level "★★★ +12"; "EPIC" once
// a reward gate made it epic), and along the top a bar that fills as the runner nears the finish. It reads the stage as
// the player sees it each frame and changes nothing; the finish hides it with the stage's buttons
// (UIManager::HideStageButtons). Made by the game scene's builder.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cr {

class RunHud : public MonoBehaviour {
  CR_COMPONENT(RunHud)
  RunHud() = default;
  RunHud(const RunHud&) = default;

  Ref<Text> balance;
  Ref<RectTransform> balanceBox;  // follows the card on screen, on its right (left near the edge)
  Ref<Transform> card;            // the runner's card holder
  Ref<Image> distanceFill;

  // Canvas units between the card's centre and the box's, and the box's lift above it.
  static constexpr float kBesideCard = 215;
  static constexpr float kAboveCard = 40;

  // After the runner's pose has placed the card for this frame.
  void LateUpdate() override;
  // The balance line for a card at `level` with `gems` of balance.
  static std::string BalanceText(int level, int gems);
  // Its colour: white, or red while the balance is a debt.
  static Color BalanceColor(int level, int gems);
  static constexpr Color kDebtColor{1.0f, 0.42f, 0.4f, 1};

 private:
  float finishDistance_ = -1;  // along the track, found once the track is there
};

}  // namespace cr
