#pragma once
// An OpenGL context on an SDL window made with SDL_WINDOW_OPENGL: OpenGL 3.3 core where the driver
// has it, otherwise OpenGL ES 3.0 (in the page: WebGL 2). Holds the entry points (GlFunctions) and
// what the driver said about itself. Owned by whoever made the window, freed before the window.
#include <memory>
#include <string>

#include <SDL.h>

#include "app/render/GlFunctions.h"

namespace cr {

class GlContext {
 public:
  // Before SDL_CreateWindow with SDL_WINDOW_OPENGL: where the platform fixes the framebuffer's
  // format with the window (EGL: Wayland, the page), it is made with the depth buffer the world
  // needs (a 24-bit one, not SDL's default of 16).
  static void PrepareWindow();
  // nullptr with `why` when no context of either kind can be made on `window`.
  static std::unique_ptr<GlContext> Create(SDL_Window* window, std::string& why);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  const GlFunctions& gl() const { return gl_; }
  bool es() const { return es_; }
  // "OpenGL 3.3 core, llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  const std::string& description() const { return description_; }
  // The driver draws on the CPU (Mesa's llvmpipe, softpipe or swrast; SwiftShader): the software
  // renderer with a plain present beats it.
  bool cpuRasteriser() const { return cpu_; }
  // Shows what was drawn into the window's framebuffer.
  void Swap();

  // Whether a GL_RENDERER string names a CPU rasteriser.
  static bool IsCpuRasteriser(const std::string& renderer);

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFunctions gl_;
  bool es_ = false;
  bool cpu_ = false;
  std::string description_;
};

}  // namespace cr
