/*
 * Builds sprites from a texture and a pixel rectangle, cutting the rectangle to the texture's
 * bounds; the short overload passes the whole texture to the full one.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace cr {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  if (!texture) {
    Debug::LogWarning("Sprite::Create: no texture; the sprite is empty");
    return s;
  }
  s->name = texture->name;
  const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  Rect clipped;
  clipped.x = std::clamp(rect.x, 0.0f, w);
  clipped.y = std::clamp(rect.y, 0.0f, h);
  // Clamps the right edge, not the width, with the clipped left edge as lower bound, so the width
  // can't go negative. On a 64 pixel wide texture, x -10 and width 30 give x 0 and width 20.
  clipped.width = std::clamp(rect.x + rect.width, clipped.x, w) - clipped.x;
  clipped.height = std::clamp(rect.y + rect.height, clipped.y, h) - clipped.y;
  if (!(clipped == rect))
    Debug::LogWarning(fmt::format("Sprite::Create: rect ({}, {}, {}, {}) reaches outside texture '{}' ({}x{}); clipped",
                                  rect.x, rect.y, rect.width, rect.height, texture->name, texture->width,
                                  texture->height));
  s->rect = clipped;
  s->texture = std::move(texture);
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
  // The size is read before the move below empties the pointer.
  const Rect whole =
      texture ? Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)} : Rect{};
  return Create(std::move(texture), whole, Vector2(0.5f, 0.5f));
}

}  // namespace cr
