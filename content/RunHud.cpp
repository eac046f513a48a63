/*
 * Each frame LateUpdate turns the GameManager's carried card level and gem count into the balance
 * text and colour, moves the box beside the card's screen position, and fills the distance bar.
 * Each part checks its own references, so a missing one leaves the others working.
 */
#include "content/RunHud.h"

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Spline.h"
#include "engine/ui/Canvas.h"
#include "game/cards/LevelName.h"
#include "game/flow/GameManager.h"
#include "game/runner/Final.h"
#include "game/runner/Player.h"

namespace cr {

// Levels are tested from the top down, so LevelName(level + 1) is asked for only below the top
// ordinary level. The debt is widened before negation because the lowest int has no positive
// counterpart.
std::string RunHud::BalanceText(int level, int gems) {
  if (level >= kEpicLevel) return LevelName(level);
  if (level >= kTopOrdinaryLevel) return fmt::format("{} +{}", LevelName(level), gems);
  // Trap walls can take the balance below zero; it then has to climb back before it counts
  // toward the next level, so it reads as a debt rather than as a counter gone wrong.
  if (gems < 0) return fmt::format("DEBT {} \u2192 {}", -static_cast<long long>(gems), LevelName(level + 1));
  return fmt::format("{} / {} \u2192 {}", gems, GameManager::kGemsPerLevel, LevelName(level + 1));
}

Color RunHud::BalanceColor(int level, int gems) {
  return level < kTopOrdinaryLevel && gems < 0 ? kDebtColor : Color{1, 1, 1, 1};
}

void RunHud::LateUpdate() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const int level = gm->CarriedLine().currentCardLevel;
  if (balance) {
    std::string line = BalanceText(level, gm->gemCount);
    if (balance->text != line) balance->text = std::move(line);
    balance->color = BalanceColor(level, gm->gemCount);
  }
  const Camera* camera = Camera::main();
  if (balanceBox && card && camera) {
    const Vector3 p = camera->WorldToScreenPoint(card->position());
    const float scale = Canvas::ScaleFor();
    // With the card behind the camera or no usable scale, the box stays where it was.
    if (p.z > 0 && scale > 0) {
      const float halfW = static_cast<float>(Screen::width) / scale / 2;
      const float halfH = static_cast<float>(Screen::height) / scale / 2;
      const float x = (p.x - static_cast<float>(Screen::width) / 2) / scale;
      const float y = (p.y - static_cast<float>(Screen::height) / 2) / scale;
      const float half = balanceBox->sizeDelta.x / 2;
      float bx = x + kBesideCard;
      if (bx + half > halfW) bx = x - kBesideCard;
      // Applies after the side is chosen. With halfW 360, a box 300 wide and the card at x = 0,
      // the right side would reach 365, so the box flips to -215 and is clamped to -210.
      bx = math::Clamp(bx, -halfW + half, halfW - half);
      const float by = math::Clamp(y + kAboveCard, -halfH + 200, halfH - 260);
      balanceBox->SetAnchoredPosition({bx, by});
    }
  }
  SplineComputer* track = gm->spline.get();
  Player* runner = Player::Instance();
  if (!distanceFill || !track || !runner || !runner->follower) return;
  // Negative means not measured yet; the result is then kept, so a later change of map or track is
  // not picked up.
  if (finishDistance_ < 0) {
    const Final* finish = gm->CurrentMap ? gm->CurrentMap->GetComponentInChildren<Final>(true) : nullptr;
    finishDistance_ = finish ? track->Project(finish->transform().position()) : track->length();
  }
  // A runner at 150 of 200 fills 0.75; a zero distance shows a full bar instead of dividing by it.
  distanceFill->fillAmount = finishDistance_ > 0 ? math::Clamp01(runner->follower->distance / finishDistance_) : 1;
}

}  // namespace cr
