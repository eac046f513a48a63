#pragma once
// Draws a texture (its `uvRect` part, normalised, origin bottom-left) over its rectangle, tinted by
// `color`; with no texture a plain rectangle of `color`.
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace cr {

class RawImage : public Graphic {
  CR_COMPONENT(RawImage)
  RawImage() = default;
  explicit RawImage(std::shared_ptr<Texture2D> t) : texture(std::move(t)) {}

  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0, 0, 1, 1};

  static void DeclareFields(Fields<RawImage>& f) {
    CR_FIELD(f, texture);
    DeclareGraphicFields(f);
  }
};

}  // namespace cr
