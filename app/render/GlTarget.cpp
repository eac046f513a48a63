/*
 * Draws frames into a texture through a framebuffer in a hidden window's GL context, and copies
 * them to an SDL surface when asked. The constructor builds a chain of video, window, context,
 * framebuffer, device, surface and frame renderer, and stops at the first failure with the reason
 * in error_. The frame renderer comes last, so its presence is what ok() tests. Render draws and,
 * when reading back, fills the surface that Pixel and SavePng then read. The destructor takes down
 * whatever part of the chain was built.
 */
#include "app/render/GlTarget.h"

#include <algorithm>
#include <cstring>

#include "app/QuietStderr.h"
#include "app/render/FrameRenderer.h"
#include "app/render/GlContext.h"
#include "app/render/GlDevice.h"
#include "app/render/ImageFile.h"

namespace cr {

GlTarget::GlTarget(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  int rc = 0;
  {
    QuietStderr quiet;
    rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (rc != 0) {
    error_ = std::string("no video: ") + SDL_GetError();
    return;
  }
  // Set only after success, so that the destructor's SDL_QuitSubSystem matches an init that took
  // place; SDL counts these per subsystem.
  videoInit_ = true;
  GlContext::PrepareWindow();
  window_ = SDL_CreateWindow("cardrunner", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = std::string("no window for a GL context: ") + SDL_GetError();
    return;
  }
  context_ = GlContext::Create(window_, error_);
  if (!context_) return;
  const GlFunctions& gl = context_->gl();
  // The framebuffer first: the device looks at the bound one for its depth buffer.
  GLuint fb = 0, tex = 0, depth = 0;
  gl.GenTextures(1, &tex);
  gl.BindTexture(GL_TEXTURE_2D, tex);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.GenRenderbuffers(1, &depth);
  gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  gl.GenFramebuffers(1, &fb);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fb);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // Stored before the completeness check, so that the destructor frees all three objects when that
  // check fails.
  framebuffer_ = fb;
  colour_ = tex;
  depth_ = depth;
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error_ = "the GL framebuffer is not complete";
    return;
  }
  device_ = std::make_unique<GlDevice>(gl, context_->es());
  if (!device_->ok()) {
    error_ = device_->error();
    return;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("no surface: ") + SDL_GetError();
    return;
  }
  frame_ = std::make_unique<FrameRenderer>(*device_);
}

// GL objects have to go while their context still exists, and the context before the window it was
// made for. Each step skips what a constructor that stopped early did not make.
GlTarget::~GlTarget() {
  frame_.reset();  // its textures belong to the device
  device_.reset();
  if (context_) {
    const GlFunctions& gl = context_->gl();
    if (framebuffer_) gl.DeleteFramebuffers(1, &framebuffer_);
    if (colour_) gl.DeleteTextures(1, &colour_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
  }
  context_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const std::string& GlTarget::description() const {
  static const std::string none;
  return context_ ? context_->description() : none;
}

int GlTarget::drawCalls() const { return device_ ? device_->drawCalls() : 0; }

void GlTarget::Render(bool readBack) {
  if (!ok()) return;
  context_->gl().BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  frame_->Render(width_, height_);
  device_->Flush();
  if (readBack)
    device_->ReadPixels(surface_);
  else
    context_->gl().Finish();
}

Color GlTarget::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0, 0, 0, 0};
  // y counts from the bottom while surface rows run from the top: with a height of 480, y = 0
  // reads row 479 and y = 479 reads row 0.
  const int row = height_ - 1 - y;
  Uint32 v;
  std::memcpy(&v, static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool GlTarget::SavePng(const std::string& file, std::string& error) const {
  if (!ok()) {
    error = error_;
    return false;
  }
  return SaveImage(surface_, file, error);
}

}  // namespace cr
