#pragma once
// A card face: a holder object whose child 0 "Card" is a RawImage with the card's picture and whose
// child 1 "Frame" is a RawImage with the frame of the card's level, drawn over the picture. The
// runner's card holder is one (GameManager::UpdateCardDisplay fills it); anything else that shows a
// card the same way builds it through these slots (CreateChild) and reads it through them (ChildAt).
#include "engine/scene/ChildSlot.h"

namespace cr::card_face {

inline constexpr ChildSlot kPictureChild{0, "Card"};
inline constexpr ChildSlot kFrameChild{1, "Frame"};

}  // namespace cr::card_face
