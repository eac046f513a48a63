#pragma once
// A rectangle of a texture drawn as a 2D picture (UI images, sprite renderers). Shared asset.
// `rect` is in texture pixels with the origin at the bottom-left; `pivot` is normalised within the
// rect ((0.5, 0.5) is the centre).
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace cr {

class Sprite {
 public:
  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  // The sprite keeps the texture's name. A rect reaching outside the texture is clipped to it (with a
  // warning) rather than sampling memory that is not there; a null texture gives an empty sprite.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100);
  // The whole texture with its pivot at the centre: the common case.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
};

}  // namespace cr
