#pragma once
// Draws a sprite in the 3D world at its object's transform (facing -Z, one world unit per
// `sprite->pixelsPerUnit` pixels), tinted by `color`. No sprite: nothing is drawn.
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace cr {

class SpriteRenderer : public Component {
  CR_COMPONENT(SpriteRenderer)
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> s) : sprite(std::move(s)) {}

  std::shared_ptr<Sprite> sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  static void DeclareFields(Fields<SpriteRenderer>& f) {
    CR_FIELD(f, sprite);
    CR_FIELD(f, color);
    CR_FIELD(f, sortingOrder);
  }
};

}  // namespace cr
