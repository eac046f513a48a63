#pragma once
// One picture of the game on one drawing device (the software renderer of a surface, or GL in the
// window or the page): the clear in the main camera's background colour, the world through
// Camera::main(), the UI canvas, then the overlays the outside services show (a full-screen ad with
// its countdown and close button). The same code serves the window, screenshots and tests, so a
// picture taken in CI is what a player sees.
//
// Owns the texture and text caches of its device (which the caller owns and keeps alive longer).
// Reads the engine's state and changes nothing in it. Main thread only; the target should be
// Screen::width x Screen::height pixels, which is what the UI layout and the camera's projection use.
#include <functional>
#include <vector>

#include <SDL.h>

#include "app/render/OverlayRenderer.h"
#include "app/render/TextCache.h"
#include "app/render/TextureCache.h"
#include "app/render/UiRenderer.h"
#include "app/render/WorldRenderer.h"

namespace cr {

class FrameRenderer {
 public:
  explicit FrameRenderer(DrawDevice& device);

  // Draws the whole picture into the device's target of `width` x `height` pixels (no present).
  void Render(int width, int height);

  DrawDevice& device() { return device_; }
  WorldRenderer& world() { return world_; }
  UiRenderer& ui() { return ui_; }
  OverlayRenderer& overlays() { return overlays_; }
  TextCache& text() { return text_; }
  TextureCache& textures() { return textures_; }

  // The colour the picture is cleared with when no camera is live.
  static constexpr Color kNoCameraColor{0.08f, 0.08f, 0.10f, 1};

 private:
  DrawDevice& device_;
  TextureCache textures_;
  TextCache text_;
  WorldRenderer world_;
  UiRenderer ui_;
  OverlayRenderer overlays_;
};

}  // namespace cr
