#pragma once
// Draws a sprite stretched over its rectangle, tinted by `color`; with no sprite a plain rectangle of
// `color`. A Filled image shows only `fillAmount` (0..1) of itself, cut along `fillMethod` from
// `fillOrigin` (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: clockwise from top).
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace cr {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  CR_COMPONENT(Image)
  Image() = default;
  explicit Image(std::shared_ptr<Sprite> s) : sprite(std::move(s)) {}

  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;  // clamped to [0, 1] when drawn
  bool preserveAspect = false;

  static void DeclareFields(Fields<Image>& f) {
    CR_FIELD(f, sprite);
    CR_FIELD(f, fillAmount);
    CR_FIELD(f, type);
    DeclareGraphicFields(f);
  }
};

}  // namespace cr
