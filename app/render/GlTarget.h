#pragma once
// A picture of the game drawn by the GL device without showing a window: a hidden SDL window for
// the context, a framebuffer of its own of `width` x `height` pixels (colour and depth), and a
// FrameRenderer on it.
// The counterpart of OffscreenTarget (same questions, same answers) for comparing the two
// renderers and for --screenshot with --renderer gl. Needs a display with OpenGL (under Xvfb:
// Mesa's software GL); ok() is false with error() otherwise. Main thread only.
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/core/Math.h"

namespace cr {

class FrameRenderer;
class GlContext;
class GlDevice;

class GlTarget {
 public:
  GlTarget(int width, int height);
  ~GlTarget();
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;

  bool ok() const { return frame_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // What the context is ("OpenGL 3.3 core, llvmpipe ...").
  const std::string& description() const;

  // Draws the current state of the game and reads the picture back (without `readBack`, only
  // draws and waits for the GL to finish, as a frame of the window does before its swap).
  void Render(bool readBack = true);
  // As OffscreenTarget::Pixel, of the last Render.
  Color Pixel(int x, int y) const;
  bool SavePng(const std::string& file, std::string& error) const;
  // The last Render's pixels (ARGB8888, rows from the top).
  SDL_Surface* surface() const { return surface_; }
  FrameRenderer& frame() { return *frame_; }
  // GL draw calls of the last Render.
  int drawCalls() const;
  GlDevice& device() { return *device_; }

 private:
  int width_, height_;
  bool videoInit_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<GlDevice> device_;
  std::unique_ptr<FrameRenderer> frame_;
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  SDL_Surface* surface_ = nullptr;
  std::string error_;
};

}  // namespace cr
