#pragma once
// What a card of the trade says about itself: its level as the game names levels everywhere
// (★, ★★, ★★★, EPIC) and its value, the number its side's sum counts. Every card the player sees in
// a trade carries it: the buttons of the card lists, the cards on the table and the entries of the
// result screen.
//
// A caption on the canvas is a block with two labels (CardCaptionLayout: the value, then the
// level); a card on the table carries one 3D label (TradeCardLayout::kCaptionChild) with both.
#include <string>

#include "engine/scene/ChildSlot.h"
#include "engine/scene/GameObject.h"
#include "game/cards/LevelName.h"

namespace cr {

struct CardCaptionLayout {
  static constexpr ChildSlot kValueChild{0, "Value"};
  static constexpr ChildSlot kStarsChild{1, "Stars"};
};

// Writes the value and level into a caption block built with CardCaptionLayout.
void SetCaptionBlock(GameObject& block, int level, int value);
// Writes "<level>  <value>" into the 3D label of a card object of the trade's card templates.
void SetTableCardCaption(GameObject& card, int level, int value);

}  // namespace cr
