#include "app/render/SoftwareDevice.h"

#include <algorithm>

namespace cr {

namespace {

SDL_BlendMode Mode(Blend b) { return b == Blend::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

}  // namespace

SoftwareDevice::SoftwareDevice(SDL_Renderer* renderer, SDL_Surface* surface) : renderer_(renderer), surface_(surface) {
  if (surface && surface->format &&
      (surface->format->format == SDL_PIXELFORMAT_ABGR8888 || surface->format->format == SDL_PIXELFORMAT_XBGR8888))
    textureFormat_ = SDL_PIXELFORMAT_ABGR8888;
  SDL_RendererInfo info{};
  canStretch_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                SDL_RenderTargetSupported(renderer);
}

void SoftwareDevice::Begin(int width, int height) {
  (void)width;
  (void)height;
  SetClip(nullptr);
}

DeviceTexture* SoftwareDevice::CreateTexture(int width, int height) {
  // Streaming: the renderer lends its pixels (Texels), with no copy; in SDL's software renderer it is
  // the same surface as a static texture's.
  SDL_Texture* t = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return Wrap(t);
}

void SoftwareDevice::UpdateTexture(DeviceTexture* texture, const std::uint8_t* rgba, int width, int height) {
  UpdatePart(texture, nullptr, rgba, width, height);
}

void SoftwareDevice::UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height,
                                       const std::uint8_t* rgba) {
  if (!texture || width <= 0 || height <= 0) return;
  const SDL_Rect part{x, y, width, height};
  UpdatePart(texture, &part, rgba, width, height);
}

void SoftwareDevice::UpdatePart(DeviceTexture* texture, const SDL_Rect* part, const std::uint8_t* rgba, int width,
                                int height) {
  if (textureFormat_ == SDL_PIXELFORMAT_ABGR8888) {  // R, G, B, A in memory: the picture as it is
    SDL_UpdateTexture(Sdl(texture), part, rgba, width * 4);
    return;
  }
  // ARGB8888 is what the software renderer's own surfaces keep: its blits are the fast ones.
  scratch_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::uint8_t* p = rgba;
  for (std::size_t i = 0; i < scratch_.size(); ++i, p += 4)
    scratch_[i] =
        static_cast<Uint32>(p[3]) << 24 | static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2];
  SDL_UpdateTexture(Sdl(texture), part, scratch_.data(), width * 4);
}

DeviceTexture* SoftwareDevice::CreateTexture(SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Surface* same =
      surface->format->format == textureFormat_ ? surface : SDL_ConvertSurfaceFormat(surface, textureFormat_, 0);
  if (!same) return nullptr;
  DeviceTexture* t = CreateTexture(same->w, same->h);
  if (t && (!SDL_MUSTLOCK(same) || SDL_LockSurface(same) == 0)) {
    SDL_UpdateTexture(Sdl(t), nullptr, same->pixels, same->pitch);
    if (SDL_MUSTLOCK(same)) SDL_UnlockSurface(same);
  }
  if (same != surface) SDL_FreeSurface(same);
  return t;
}

bool SoftwareDevice::Texels(SDL_Texture* texture, SurfaceBlend::Texels& out) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_UnlockTexture(texture);  // (nothing to write back in the software renderer: the pointer stays good)
  out.pixels = static_cast<const std::uint8_t*>(pixels);
  out.pitch = pitch;
  return SDL_QueryTexture(texture, &out.format, nullptr, &out.width, &out.height) == 0;
}

void SoftwareDevice::DestroyTexture(DeviceTexture* texture) {
  if (!texture) return;
  stretched_.erase(Sdl(texture));
  SDL_DestroyTexture(Sdl(texture));
}

void SoftwareDevice::Clear(SDL_Color c) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void SoftwareDevice::Triangles(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count) {
  if (count < 3 || nowhere_) return;
  if (!texture && surface_) {
    SDL_RenderFlush(renderer_);  // the textured triangles queued so far lie underneath
    ClipSurface();
    if (SurfaceBlend::FillTriangles(surface_, vertices, count)) return;
  }
  if (SDL_Texture* t = Sdl(texture)) {
    // The vertices carry the tint; the texture may still hold an earlier draw's.
    SDL_SetTextureBlendMode(t, Mode(blend));
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SurfaceBlend::Texels texels;
    if (surface_ && Texels(t, texels)) {
      SDL_RenderFlush(renderer_);
      ClipSurface();
      const auto bySdl = [&](const SDL_Vertex* v, int n) {
        SDL_RenderGeometry(renderer_, t, v, n, nullptr, 0);
        SDL_RenderFlush(renderer_);
      };
      if (SurfaceBlend::TexturedTriangles(surface_, texels, blend == Blend::Alpha, vertices, count, bySdl)) return;
    }
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, Mode(blend));
  }
  SDL_RenderGeometry(renderer_, Sdl(texture), vertices, count, nullptr, 0);
}

void SoftwareDevice::Copy(DeviceTexture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod,
                          Blend blend) {
  SDL_Texture* t = Sdl(texture);
  if (!t || nowhere_) return;
  if (clipping_ && CopyCut(t, src, dst, mod, blend)) return;
  SDL_SetTextureBlendMode(t, Mode(blend));
  SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t, mod.a);
  if (blend == Blend::Alpha && surface_ && CopyDirectly(t, src, dst, mod)) return;
  SDL_RenderCopyF(renderer_, t, src, &dst);
}

bool SoftwareDevice::CopyDirectly(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod) {
  SurfaceBlend::Texels texels;
  if (!Texels(t, texels)) return false;
  const SDL_Rect whole{0, 0, texels.width, texels.height};
  const SDL_Rect s = src ? *src : whole;
  // SDL's renderer cuts the rectangle to whole pixels towards zero.
  const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  const SDL_Rect area = clipping_ ? clip_ : SDL_Rect{0, 0, surface_->w, surface_->h};
  if (d.w <= 0 || d.h <= 0 || d.x < area.x || d.y < area.y || d.x + d.w > area.x + area.w ||
      d.y + d.h > area.y + area.h || d.x + d.w > surface_->w || d.y + d.h > surface_->h || s.w <= 0 || s.h <= 0 ||
      s.x < 0 || s.y < 0 || s.x + s.w > texels.width || s.y + s.h > texels.height)
    return false;
  const bool scaled = d.w != s.w || d.h != s.h;
  const bool modulated = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  // Which blitter SDL takes depends on the texture's past: once it has been stretched, every copy
  // goes through the generic ones; a plain 1:1 copy of one never stretched goes through another.
  // The first stretch is SDL's own, so that its texture remembers it as before.
  if (scaled && stretched_.insert(t).second) return false;
  if (!scaled && !modulated) return false;
  SDL_RenderFlush(renderer_);
  ClipSurface();
  return SurfaceBlend::CopyBlended(surface_, texels, s, d, mod);
}

bool SoftwareDevice::CopyCut(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod,
                             Blend blend) {
  // SDL's blitter cuts a scaled copy by rounding the part of the source in view to whole texels and
  // stretching that: the picture is resampled (up to half a texel off) and swims as it moves past
  // the clip's edge.
  if (!canStretch_) return false;
  // The pixels SDL's software renderer covers: the rectangle's corner and size truncated.
  const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)};
  if (whole.w <= 0 || whole.h <= 0) return false;
  SDL_Rect seen{};
  if (!SDL_IntersectRect(&whole, &clip_, &seen)) return true;  // nothing of it in view
  if (seen.x == whole.x && seen.y == whole.y && seen.w == whole.w && seen.h == whole.h) return false;
  const SDL_Rect target{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
  if (surface_ && !SDL_IntersectRect(&seen, &target, &seen)) return true;  // in view of the clip, off the screen
  SDL_Rect from{};
  if (src) {
    from = *src;
  } else if (SDL_QueryTexture(texture, nullptr, nullptr, &from.w, &from.h) != 0) {
    return false;
  }
  if (from.w == whole.w && from.h == whole.h) return false;  // unscaled: SDL cuts it exactly
  SDL_Texture* stretch = StretchTarget(whole.w, whole.h);
  SDL_Texture* drawnOn = SDL_GetRenderTarget(renderer_);
  if (!stretch || SDL_SetRenderTarget(renderer_, stretch) != 0) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const SDL_Rect at{0, 0, whole.w, whole.h};
  SDL_RenderCopy(renderer_, texture, &from, &at);
  const SDL_Rect part{seen.x - whole.x, seen.y - whole.y, seen.w, seen.h};
  // Blended, the part in view is blended as SDL blends a stretched copy (its generic blitters),
  // which a plain copy of the stretch would not be: read back, it goes to SurfaceBlend.
  SurfaceBlend::Texels texels;
  if (blend == Blend::Alpha && surface_) {
    cut_.resize(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h));
    if (SDL_RenderReadPixels(renderer_, &part, textureFormat_, cut_.data(), part.w * 4) == 0)
      texels = {reinterpret_cast<const std::uint8_t*>(cut_.data()), part.w * 4, part.w, part.h, textureFormat_};
  }
  SDL_SetRenderTarget(renderer_, drawnOn);
  SDL_RenderSetClipRect(renderer_, &clip_);  // a target texture comes back without it
  if (texels.pixels) {
    SDL_RenderFlush(renderer_);
    ClipSurface();
    if (SurfaceBlend::CopyBlended(surface_, texels, SDL_Rect{0, 0, part.w, part.h}, seen, mod)) return true;
  }
  SDL_SetTextureBlendMode(stretch, Mode(blend));
  SDL_SetTextureColorMod(stretch, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(stretch, mod.a);
  SDL_RenderCopy(renderer_, stretch, &part, &seen);
  return true;
}

SDL_Texture* SoftwareDevice::StretchTarget(int width, int height) {
  if (stretch_ && width <= stretchWidth_ && height <= stretchHeight_) return stretch_;
  const int w = std::max(width, stretchWidth_), h = std::max(height, stretchHeight_);
  SDL_Texture* t = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  // A larger one replaces it.
  if (stretch_) SDL_DestroyTexture(stretch_);
  stretch_ = t;
  stretchWidth_ = w;
  stretchHeight_ = h;
  return stretch_;
}

void SoftwareDevice::FillRect(const SDL_FRect& rect, SDL_Color c, Blend blend) {
  if ((blend == Blend::Alpha && c.a == 0) || nowhere_) return;
  if (blend == Blend::Alpha && c.a < 255 && surface_) {
    SDL_RenderFlush(renderer_);  // what is queued lands first
    ClipSurface();
    if (SurfaceBlend::FillRect(surface_, rect, c)) return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, Mode(blend));
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &rect);
}

void SoftwareDevice::SetClip(const SDL_Rect* rect) {
  clipping_ = rect != nullptr;
  nowhere_ = rect && (rect->w <= 0 || rect->h <= 0);
  if (rect) clip_ = *rect;
  // Nothing is drawn while the clip is empty; SDL is not asked what an empty one means.
  if (!nowhere_) SDL_RenderSetClipRect(renderer_, rect);
}

void SoftwareDevice::ClipSurface() {
  // SDL's renderer sets the surface's clip each time it runs its queue, so this only holds for the
  // direct drawing that follows.
  SDL_SetClipRect(surface_, clipping_ ? &clip_ : nullptr);
}

void SoftwareDevice::Flush() { SDL_RenderFlush(renderer_); }

}  // namespace cr
