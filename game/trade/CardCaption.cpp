#include "game/trade/CardCaption.h"

#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/cards/CardDB.h"
#include "game/trade/TradeCardLayout.h"

namespace cr {

std::string LevelName(int level) {
  if (level == kEpicLevel) return "EPIC";
  if (level < 0 || level > kTopOrdinaryLevel) return {};
  std::string stars;
  for (int i = 0; i <= level; ++i) stars += "\u2605";
  return stars;
}

void SetCaptionBlock(GameObject& block, int level, int value) {
  if (auto* t = ChildAt(block.transform(), CardCaptionLayout::kValueChild).gameObject().GetComponent<Text>())
    t->text = std::to_string(value);
  if (auto* t = ChildAt(block.transform(), CardCaptionLayout::kStarsChild).gameObject().GetComponent<Text>())
    t->text = LevelName(level);
}

void SetTableCardCaption(GameObject& card, int level, int value) {
  if (auto* t = ChildAt(card.transform(), TradeCardLayout::kCaptionChild).gameObject().GetComponent<TextMesh>())
    t->text = LevelName(level) + "  " + std::to_string(value);
}

}  // namespace cr
