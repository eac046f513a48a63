#pragma once
// Moves a picture by dragging: every drag movement over this component's object moves
// `ImagePosition` by the pointer's delta (scaled by the frame time, so the feel does not depend on
// the frame rate), then clamps both local coordinates to [min, max]. Nothing happens while the
// picture's object is inactive. Each movement is logged (a marker line, then dx and dy).
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEvents.h"

namespace cr {

class DragOnTouch : public MonoBehaviour, public IDragHandler {
  CR_COMPONENT(DragOnTouch)
  DragOnTouch() = default;
  DragOnTouch(const DragOnTouch&) = default;

  static constexpr float kGain = 30;

  Ref<Transform> ImagePosition;
  float min = 0;
  float max = 0;

  void OnDrag(PointerEventData& eventData) override;

  static void DeclareFields(Fields<DragOnTouch>& f) {
    CR_FIELD(f, ImagePosition);
    CR_FIELD(f, min);
    CR_FIELD(f, max);
  }
};

}  // namespace cr
