#pragma once
// A picture of the game without a display or GPU: an ARGB8888 SDL surface (or a window's surface)
// with SDL's software renderer on it and a FrameRenderer of its own. It needs no video driver, and the same state gives
// the same pixels on every run, so screenshots and pixel tests use it. Main thread only.
#include <memory>
#include <string>

#include <SDL.h>

#include "app/render/FrameRenderer.h"
#include "app/render/SoftwareDevice.h"
#include "engine/core/Math.h"

namespace cr {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  // Draws on `surface` (a window's: ARGB8888, XRGB8888, ABGR8888 or XBGR8888), which the caller owns
  // and keeps alive longer; pictures go straight to it in its own byte order.
  explicit OffscreenTarget(SDL_Surface* surface);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // False when SDL could not make the surface or the renderer (error() says why).
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the current state of the game.
  void Render();
  // The colour at screen pixel (x, y), origin at the bottom-left as in Screen and Camera; outside
  // the picture: transparent black.
  Color Pixel(int x, int y) const;
  Color Pixel(Vector2 screen) const;
  // Writes the picture in the format its name says (ImageFile.h); the name is historical.
  bool SavePng(const std::string& file, std::string& error) const;

  SDL_Surface* surface() const { return surface_; }
  FrameRenderer& frame() { return *frame_; }

 private:
  // The software renderer and the frame on surface_ (error_ says why when it cannot be made).
  void DrawOnSurface();
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  bool ownsSurface_ = true;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SoftwareDevice> device_;
  std::unique_ptr<FrameRenderer> frame_;
  std::string error_;
};

}  // namespace cr
