/*
 * Gets an OpenGL context for an SDL window and describes it. Attributes are set first, then the
 * context is created, then its functions are loaded, and only then can the renderer's name be
 * read. A failure on the way returns null with the reason in words.
 */
#include "app/render/GlContext.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "app/QuietStderr.h"

namespace cr {

namespace {

// The framebuffer's format: a depth buffer for the world; no stencil, no multisampling; an opaque
// canvas in the page.
void AskForPixels() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
}

void AskFor(bool es) {
  // Starts from SDL's defaults, so nothing from an earlier request carries over into this one.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  AskForPixels();
}

std::string Str(const GlFunctions& gl, GLenum name) {
  const auto* s = reinterpret_cast<const char*>(gl.GetString(name));
  return s ? s : "?";
}

}  // namespace

void GlContext::PrepareWindow() {
  // SDL needs the pixel format before the window is created, while the profile and version can
  // wait until Create.
  SDL_GL_ResetAttributes();
  AskForPixels();
}

bool GlContext::IsCpuRasteriser(const std::string& renderer) {
  std::string r = renderer;
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "swiftshader"})
    if (r.find(name) != std::string::npos) return true;
  return false;
}

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window, std::string& why) {
  std::unique_ptr<GlContext> c(new GlContext);
  c->window_ = window;
  std::string errors;
  // Desktop 3.3 core is tried first and ES 3.0 second. If both fail, the reasons are joined with
  // "; ".
  for (const bool es : {false, true}) {
#ifdef __EMSCRIPTEN__
    if (!es) continue;  // the page has WebGL 2 or nothing
#endif
    AskFor(es);
    {
      QuietStderr quiet;  // a driver says on stderr what it cannot do
      c->context_ = SDL_GL_CreateContext(window);
    }
    if (!c->context_) {
      errors +=
          fmt::format("{}{}: {}", errors.empty() ? "" : "; ", es ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
      continue;
    }
    c->es_ = es;
    break;
  }
  if (!c->context_) {
    why = errors;
    return nullptr;
  }
  const char* missing = nullptr;
  // Loading needs a current context, which SDL_GL_CreateContext has just made this one. On failure
  // the unique_ptr runs the destructor, which deletes the context.
  if (!c->gl_.Load(missing)) {
    why = fmt::format("the OpenGL driver lacks {}", missing);
    return nullptr;
  }
  const std::string renderer = Str(c->gl_, GL_RENDERER);
  c->cpu_ = IsCpuRasteriser(renderer);
  c->description_ = fmt::format("{}, {}", c->es_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core", renderer);
  return c;
}

GlContext::~GlContext() {
  // The context is null when neither request succeeded. The window is not destroyed here.
  if (context_) SDL_GL_DeleteContext(context_);
}

void GlContext::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace cr
