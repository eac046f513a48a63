#pragma once
// Base of the UI elements that draw something (Image, RawImage, Text) in their object's
// RectTransform. A graphic with `raycastTarget` is what a pointer press hits (see EventSystem).
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiKind.h"

namespace cr {

class Canvas;
class RectTransform;

class Graphic : public Component, public ClassKind<ui::kGraphicBit> {
 public:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  // The UI's pointer events (EventSystem), put into the frame with the first graphic; defined with
  // the event system.
  const FrameModule* FrameModuleNeeded() const override;

  Color color;
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;  // the root canvas it is drawn on, or nullptr
  // color.a times the alpha of the enabled canvas groups above it: what the renderer multiplies by.
  float drawAlpha() const;

  // The base fields, for the DeclareFields of each concrete graphic.
  template <typename T>
  static void DeclareGraphicFields(Fields<T>& f) {
    f("color", static_cast<Color T::*>(&Graphic::color))("raycastTarget",
                                                         static_cast<bool T::*>(&Graphic::raycastTarget));
  }
};

}  // namespace cr
