#pragma once
// One picture of the game for one SDL renderer (the window's, or the software renderer of an
// off-screen surface): the clear in the main camera's background colour, the world through
// Camera::main(), the UI canvas, then the overlays the outside services show (a full-screen ad with
// its countdown and close button). The same code serves the window, screenshots and tests, so a
// picture taken in CI is what a player sees.
//
// Owns the texture and text caches of its SDL renderer. Reads the engine's state and changes
// nothing in it. Main thread only; the target should be Screen::width x Screen::height pixels, which
// is what the UI layout and the camera's projection use.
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
  explicit FrameRenderer(SDL_Renderer* renderer);

  // Draws the whole picture into the renderer's target of `width` x `height` pixels (no present).
  void Render(int width, int height);

  SDL_Renderer* sdl() const { return renderer_; }
  // For a software renderer on a surface the caller owns (the off-screen target): plain-coloured
  // triangles and translucent rectangles are drawn into that surface directly (SurfaceBlend).
  void SetDirectSurface(SDL_Surface* surface) {
    world_.SetDirectSurface(surface);
    ui_.SetDirectSurface(surface);
    overlays_.SetDirectSurface(surface);
  }
  WorldRenderer& world() { return world_; }
  UiRenderer& ui() { return ui_; }
  OverlayRenderer& overlays() { return overlays_; }
  TextCache& text() { return text_; }
  TextureCache& textures() { return textures_; }

  // The colour the picture is cleared with when no camera is live.
  static constexpr Color kNoCameraColor{0.08f, 0.08f, 0.10f, 1};

 private:
  SDL_Renderer* renderer_;
  TextureCache textures_;
  TextCache text_;
  WorldRenderer world_;
  UiRenderer ui_;
  OverlayRenderer overlays_;
};

}  // namespace cr
