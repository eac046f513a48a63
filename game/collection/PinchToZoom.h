#pragma once
// Zooms and pans a UI rectangle with two fingers, on every fixed step while the rectangle's object
// is active: the scale follows the change of the fingers' distance (in screen coordinates mapped to
// [-1, 1] on both axes) between _ZOOM_OUT_MAX and _ZOOM_IN_MAX, the zoom leans toward the pointer
// while the scale is inside those bounds, and the fingers' average movement pans the rectangle
// within the area its scale adds to the screen (so at scale 1 it cannot move). Any other number of
// fingers only ends the gesture. Touch movements are per frame and the steps are fixed steps, so a
// frame's movement may count on zero, one or several steps.
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace cr {

class PinchToZoom : public MonoBehaviour {
  CR_COMPONENT(PinchToZoom)
  PinchToZoom() = default;
  PinchToZoom(const PinchToZoom&) = default;

  Ref<RectTransform> _zoomTargetRt;
  float _ZOOM_IN_MAX = 2;
  float _ZOOM_OUT_MAX = 1;
  float _ZOOM_SPEED = 0.8f;
  bool _isZooming = false;

  void FixedUpdate() override;
  void ZoomAndPan();
  // Screen pixels to [-1, 1] on both axes, the centre at 0.
  static Vector2 Normalize(Vector2 position);

  static void DeclareFields(Fields<PinchToZoom>& f) {
    CR_FIELD(f, _zoomTargetRt);
    CR_FIELD(f, _ZOOM_IN_MAX);
    CR_FIELD(f, _ZOOM_OUT_MAX);
    CR_FIELD(f, _ZOOM_SPEED);
    CR_FIELD(f, _isZooming);
  }
};

}  // namespace cr
