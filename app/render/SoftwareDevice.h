#pragma once
// The drawing device on an SDL renderer: SDL's software renderer on a surface (screenshots, tests,
// the window without a usable GPU), or any renderer SDL makes. When the caller gives the surface
// the renderer draws on, triangles (plain and textured) and translucent rectangles are drawn into
// it directly (SurfaceBlend: the same pixels, many times faster), after what SDL has queued.
//
// Owns nothing of the renderer or the surface; the textures it makes belong to the renderer.
#include <unordered_set>
#include <vector>

#include "app/render/DrawDevice.h"
#include "app/render/SurfaceBlend.h"

namespace cr {

class SoftwareDevice : public DrawDevice {
 public:
  // Textures are kept in the byte order of `surface` (R, G, B, A for ABGR8888 and XBGR8888, else
  // B, G, R, A), so that copying them onto it moves bytes without reordering them.
  explicit SoftwareDevice(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);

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
  const char* name() const override { return "software"; }

  SDL_Renderer* sdl() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }

  static SDL_Texture* Sdl(DeviceTexture* t) { return reinterpret_cast<SDL_Texture*>(t); }
  static DeviceTexture* Wrap(SDL_Texture* t) { return reinterpret_cast<DeviceTexture*>(t); }

 private:
  // `part` nullptr: the whole texture.
  void UpdatePart(DeviceTexture* texture, const SDL_Rect* part, const std::uint8_t* rgba, int width, int height);
  // The pixels of one of our textures (all are streaming, so SDL lends them).
  static bool Texels(SDL_Texture* texture, SurfaceBlend::Texels& out);
  // A blended copy drawn straight into the surface where that gives SDL's pixels; false: SDL's to do.
  bool CopyDirectly(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  std::vector<Uint32> scratch_;
  std::unordered_set<SDL_Texture*> stretched_;  // textures SDL has copied scaled (so it blits them generically)
  // The clip, for what SurfaceBlend draws past SDL's renderer; `nowhere_` for an empty one.
  bool clipping_ = false;
  bool nowhere_ = false;
  SDL_Rect clip_{};
  // Gives the surface the clip before SurfaceBlend draws on it.
  void ClipSurface();
};

}  // namespace cr
