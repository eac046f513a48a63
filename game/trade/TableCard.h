#pragma once
// A card object on the trading table (one of the trade's card templates, TradeCardLayout): its
// picture and its throw onto the table.
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"

namespace cr {

// Throws a card object from `from` toward `to`: it is placed at `from` and its rigid body gets the
// velocity change (to - from) + (a draw in [-spreadX, spreadX], 0, a draw in [-1, 1]).
void ThrowCard(GameObject& card, const GameObject& from, const GameObject& to, float spreadX);
// Puts `picture` into the card material of a card object (the picture child's mesh renderer, its own
// instance of the material, so every card on the table keeps its picture).
void SetCardPicture(GameObject& card, const std::shared_ptr<Texture2D>& picture);

}  // namespace cr
