/*
 * Lets a FrameRenderer paint into memory and reads the result back. Both constructors end in
 * DrawOnSurface, which stacks the SDL renderer, the device and the frame on one surface. If a step
 * fails, error_ is set and renderer_ stays null, so Render and SavePng do nothing but return.
 * Pixel and SavePng read the surface itself, so they show what the last Render left there.
 */
#include "app/render/OffscreenTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/render/ImageFile.h"

namespace cr {

void OffscreenTarget::DrawOnSurface() {
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("no software renderer: ") + SDL_GetError();
    return;
  }
  device_ = std::make_unique<SoftwareDevice>(renderer_, surface_);
  frame_ = std::make_unique<FrameRenderer>(*device_);
}

OffscreenTarget::OffscreenTarget(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("no surface: ") + SDL_GetError();
    return;
  }
  DrawOnSurface();
}

OffscreenTarget::OffscreenTarget(SDL_Surface* surface)
    : width_(surface ? surface->w : 1), height_(surface ? surface->h : 1), surface_(surface), ownsSurface_(false) {
  if (!surface_) {
    error_ = "no surface";
    return;
  }
  DrawOnSurface();
}

// Teardown runs against the order of building: frame, renderer, then the surface the renderer
// draws on. A surface handed in by the caller is left alone.
OffscreenTarget::~OffscreenTarget() {
  frame_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_ && ownsSurface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::Render() {
  if (!ok()) return;
  frame_->Render(width_, height_);
  // SDL queues draw commands; without the flush, Pixel and SavePng could read a surface that lacks
  // the last ones.
  SDL_RenderFlush(renderer_);
}

Color OffscreenTarget::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
  // Rows are stored top first while y counts from the bottom: at height 1280, y = 0 reads row
  // 1279.
  const int row = height_ - 1 - y;
  const auto* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
  Uint32 v;
  std::memcpy(&v, p, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Color OffscreenTarget::Pixel(Vector2 screen) const {
  return Pixel(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
}

bool OffscreenTarget::SavePng(const std::string& file, std::string& error) const {
  if (!ok()) {
    error = error_;
    return false;
  }
  return SaveImage(surface_, file, error);
}

}  // namespace cr
