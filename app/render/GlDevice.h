#pragma once
// The drawing device on OpenGL 3.3 core / OpenGL ES 3 / WebGL 2: one shader (vertex colour times
// texel), one vertex buffer, and a batch that grows while texture and blending stay the same, so a
// frame is a few dozen draw calls. Rectangles are snapped to whole pixels as the software renderer
// snaps them and textures are sampled nearest, so the two devices' pictures agree.
//
// Draws into whatever framebuffer is bound (the window's, or a GlTarget's). Needs its context
// current; main thread only. Owned by the window or the target, with the context outliving it.
#include <string>
#include <vector>

#include "app/render/DrawDevice.h"
#include "app/render/GlFunctions.h"

namespace cr {

class GlDevice : public DrawDevice {
 public:
  // `es`: the context is OpenGL ES 3 / WebGL 2 (else OpenGL 3.3 core). ok() is false with error()
  // when the shader or the buffers could not be made.
  GlDevice(const GlFunctions& gl, bool es);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;
  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }

  void Begin(int width, int height) override;
  DeviceTexture* CreateTexture(int width, int height) override;
  void UpdateTexture(DeviceTexture* texture, const std::uint8_t* rgba, int width, int height) override;
  void UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height,
                         const std::uint8_t* rgba) override;
  DeviceTexture* CreateTexture(SDL_Surface* surface) override;
  void DestroyTexture(DeviceTexture* texture) override;

  void Clear(SDL_Color color) override;
  void Triangles(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count) override;
  void Copy(DeviceTexture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, Blend blend) override;
  void FillRect(const SDL_FRect& rect, SDL_Color color, Blend blend) override;
  void SetClip(const SDL_Rect* rect) override;
  void Flush() override;
  const char* name() const override { return "gl"; }

  // The bound framebuffer's `width` x `height` pixels into an ARGB8888 surface of that size, rows
  // from the top (as the software renderer's surfaces). False when the sizes do not fit.
  bool ReadPixels(SDL_Surface* argb) const;
  int drawCalls() const { return drawCalls_; }

 private:
  struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
  };
  static Texture* Gl(DeviceTexture* t) { return reinterpret_cast<Texture*>(t); }
  void Add(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count);

  const GlFunctions& gl_;
  std::string error_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint scaleAt_ = -1;
  Texture white_;  // the texture of plain triangles
  std::vector<SDL_Vertex> batch_;
  DeviceTexture* batchTexture_ = nullptr;
  Blend batchBlend_ = Blend::Alpha;
  int width_ = 0, height_ = 0;
  int drawCalls_ = 0;
  // The scissor box, top-left origin, while clipping.
  bool clipping_ = false;
  SDL_Rect clip_{};
};

}  // namespace cr
