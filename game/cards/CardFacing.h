#pragma once
// Keeps a card face readable from the camera: a card drawn in the world reads correctly from its
// -Z side (looking along its +Z), so when the main camera comes round to the other side (the runner
// turns to face the camera at the finish) the card holder turns half round about its up axis
// instead of showing its picture and name mirrored. Sits on a card holder (the runner's); checked
// after everything has moved in the frame.
#include "engine/scene/Component.h"

namespace cr {

class CardFacing : public MonoBehaviour {
  CR_COMPONENT(CardFacing)
  CardFacing() = default;
  CardFacing(const CardFacing&) = default;

  void LateUpdate() override;
};

}  // namespace cr
