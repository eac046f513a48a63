#pragma once
// The root of a screen-space UI: everything under it is laid out in canvas units on a reference
// resolution of 720 x 1280 and drawn over the 3D world. The canvas scales to the screen keeping its
// aspect: one canvas unit is `scaleFactor()` pixels, min(width / 720, height / 1280), so the whole
// reference area is always visible and the canvas grows along the longer screen side.
// Canvases are drawn in increasing `sortingOrder`, ties in hierarchy order. A canvas under another
// canvas is only a part of that one (it is laid out and drawn within it).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiKind.h"

namespace cr {

class Canvas : public Component, public ClassKind<ui::kCanvasBit> {
  CR_COMPONENT(Canvas)
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  // Every canvas there is (on templates and inactive objects too), in no set order: what looks for
  // the UI starts from these rather than from every object.
  static const std::vector<Canvas*>& All();

  static constexpr float kReferenceWidth = 720;
  static constexpr float kReferenceHeight = 1280;

  int sortingOrder = 0;
  Vector2 referenceResolution{kReferenceWidth, kReferenceHeight};

  // Pixels per canvas unit for the current Screen size.
  float scaleFactor() const { return ScaleFor(referenceResolution); }
  static float ScaleFor(Vector2 referenceResolution = {kReferenceWidth, kReferenceHeight});
  // The canvas size in canvas units (at least the reference resolution on both axes).
  Vector2 size() const { return SizeFor(referenceResolution); }
  static Vector2 SizeFor(Vector2 referenceResolution = {kReferenceWidth, kReferenceHeight});
  // No Canvas on any ancestor.
  bool isRootCanvas() const;
  // The outermost canvas this one belongs to (itself when root).
  Canvas& rootCanvas();

  static void DeclareFields(Fields<Canvas>& f) { f("sortingOrder", &Canvas::sortingOrder); }
};

}  // namespace cr
