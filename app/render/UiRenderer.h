#pragma once
// Draws the screen-space UI over the world: every graphic of UiDrawList() in that order (canvases by
// sorting order, then hierarchy order) in its RectTransform's screen rectangle. Images (sprite or a
// plain colour; simple, filled horizontally, vertically or radially, with preserved aspect), raw
// images (texture and uv rectangle), text (SDL_ttf, wrapped at the rectangle's width, at its
// alignment); colours are multiplied by the canvas groups' alpha. Translucent plain layers that
// follow each other over the same rectangle are drawn as one. A graphic under a mask is clipped to
// the mask's rectangle, in whole pixels (the device's clip). A button's graphic shows the
// pressed look while held and the disabled look when it is not interactable. Owned by the frame
// renderer; main thread only.
#include <vector>

#include <SDL.h>

#include "app/render/DrawDevice.h"
#include "engine/core/Math.h"

namespace cr {

class Graphic;
struct UiDrawItem;
class Image;
class RawImage;
class Text;
class TextCache;
class TextureCache;

class UiRenderer {
 public:
  UiRenderer(DrawDevice& device, TextureCache& textures, TextCache& text);

  // `width` x `height` is the target in pixels; it should be the Screen size the layout uses.
  void Draw(int width, int height);
  int drawn() const { return drawn_; }
  // Translucent plain layers of the last Draw that were folded into the one below (same rectangle).
  int merged() const { return merged_; }

  // Pixel size of a UI text of `fontSize` canvas units on a canvas of `scale` pixels per unit.
  static int TextPixels(int fontSize, float scale);

 private:
  void DrawImage(const Image& image, SDL_FRect dst, Color tint);
  void DrawRawImage(const RawImage& image, SDL_FRect dst, Color tint);
  void DrawText(const Text& text, SDL_FRect dst, Color tint);
  void FillRect(SDL_FRect dst, Color tint);
  // Sets the device's clip to the item's (whole pixels of the target), when it changes.
  void ClipTo(const UiDrawItem& item);
  // The device, once a translucent fill held back for merging has been drawn.
  DrawDevice& Flushed();
  void DrawRadial(DeviceTexture* tex, SDL_FRect dst, SDL_FRect uv, float amount, Color tint);

  DrawDevice& device_;
  TextureCache& textures_;
  TextCache& text_;
  int height_ = 0;
  int drawn_ = 0;
  int merged_ = 0;
  bool clipping_ = false;
  SDL_Rect clip_{};
  // A translucent plain fill not drawn yet: premultiplied colour and alpha of the layers so far.
  struct Dim {
    SDL_FRect rect{};
    float r = 0, g = 0, b = 0, alpha = 0;
    int count = 0;
  } dim_;
  std::vector<SDL_Vertex> fan_;
};

}  // namespace cr
