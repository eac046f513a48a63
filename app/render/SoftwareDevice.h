#pragma once
// The drawing device on an SDL renderer: SDL's software renderer on a surface (screenshots, tests,
// the window without a usable GPU), or any renderer SDL makes. When the caller gives the surface
// the renderer draws on, triangles (plain and textured) and translucent rectangles are drawn into
// it directly (SurfaceBlend: the same pixels, many times faster), after what SDL has queued.
//
// A scaled copy cut by the clip is stretched whole first and cut after (see CopyCut), so it shows
// the texels it shows uncut, as GL's scissor does.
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
  // A scaled copy that the clip cuts: stretched whole into `stretch_`, then the part in the clip
  // copied from there pixel for pixel. False when it is not such a copy or cannot be drawn so.
  bool CopyCut(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, Blend blend);
  // A target of at least `width` x `height` pixels for CopyCut (nullptr when none can be made).
  SDL_Texture* StretchTarget(int width, int height);
  bool canStretch_ = false;  // SDL's software renderer, with target textures
  SDL_Texture* stretch_ = nullptr;
  int stretchWidth_ = 0, stretchHeight_ = 0;
  std::vector<Uint32> cut_;  // the part of a stretch in view, read back
};

}  // namespace cr
