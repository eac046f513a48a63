#pragma once
#include "engine/scene/ChildSlot.h"

namespace cr {

// Child layout of every card template of the trade (both sides' cards and scam cards): the picture
// (a mesh renderer whose material shows it), the level frame (a sprite renderer, shown on the
// player's cards above level 0), the back, and the caption (a 3D label with the card's level and
// value, SetTableCardCaption). The scene builder creates them through these slots.
struct TradeCardLayout {
  static constexpr ChildSlot kPictureChild{0, "Picture"};
  static constexpr ChildSlot kFrameChild{1, "Frame"};
  static constexpr ChildSlot kBackChild{2, "Back"};
  static constexpr ChildSlot kCaptionChild{3, "Caption"};
};

}  // namespace cr
