/*
 * Writes a card's level and value as text, either into two canvas labels or into one 3D label on
 * the table.
 */
#include "game/trade/CardCaption.h"

#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/cards/CardDB.h"
#include "game/trade/TradeCardLayout.h"

namespace cr {

void SetCaptionBlock(GameObject& block, int level, int value) {
  // Each label is handled apart, so one without a Text component does not keep the other from
  // being written.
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
