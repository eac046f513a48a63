#include "app/render/SurfaceBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cr {

namespace {

// SDL's DRAW_MUL: a * b / 255, rounded down. For t <= 65025, (t + 1 + (t >> 8)) >> 8 is exactly
// t / 255 and fits 16 bits, which lets the compiler work on many bytes at once.
inline std::uint16_t Mul255(std::uint16_t t) { return static_cast<std::uint16_t>((t + 1 + (t >> 8)) >> 8); }

// One row of `bytes` bytes (B, G, R, A repeated): d = d * inva / 255 + premultiplied colour.
__attribute__((optimize("O3"))) void BlendRow(std::uint8_t* p, int bytes, const std::uint8_t (&k)[16],
                                              std::uint16_t inva) {
  int i = 0;
  for (; i + 16 <= bytes; i += 16) {
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j)
      p[i + j] = static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(p[i + j] * inva)) + k[j]);
  }
  for (; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(p[i] * inva)) + k[i & 15]);
}

// Whether a 32-bit format keeps its bytes as R, G, B, A in memory (else B, G, R, A).
bool RedFirst(Uint32 format) { return format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888; }

// A span of `pixels` pixels in one colour: written as it is when opaque, blended otherwise.
struct Paint {
  std::uint8_t k[16];  // premultiplied colour in the target's byte order, repeated
  std::uint16_t inva;
  std::uint32_t solid;
  bool opaque;

  Paint(SDL_Color c, bool redFirst) {
    const std::uint16_t a = c.a;
    inva = static_cast<std::uint16_t>(255 - a);
    opaque = a == 255;
    const auto r = static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(c.r * a)));
    const auto g = static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(c.g * a)));
    const auto b = static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(c.b * a)));
    const std::uint8_t pixel[4] = {redFirst ? r : b, g, redFirst ? b : r, static_cast<std::uint8_t>(a)};
    for (int i = 0; i < 16; ++i) k[i] = pixel[i & 3];
    const std::uint32_t first = redFirst ? c.r : c.b, third = redFirst ? c.b : c.r;
    solid = 0xff000000u | third << 16 | static_cast<std::uint32_t>(c.g) << 8 | first;
  }
  void Span(std::uint8_t* p, int pixels) const {
    if (pixels <= 0) return;
    if (opaque)
      std::fill_n(reinterpret_cast<std::uint32_t*>(p), pixels, solid);
    else
      BlendRow(p, pixels * 4, k, inva);
  }
};

}  // namespace

bool SurfaceBlend::CanDrawOn(const SDL_Surface* surface) {
  static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "32-bit formats' byte order");
  if (!surface || !surface->format || SDL_MUSTLOCK(surface) || !surface->pixels) return false;
  const Uint32 f = surface->format->format;
  return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_XRGB8888 || f == SDL_PIXELFORMAT_ABGR8888 ||
         f == SDL_PIXELFORMAT_XBGR8888;
}

bool SurfaceBlend::FillTriangles(SDL_Surface* surface, const SDL_Vertex* v, int count) {
  if (!CanDrawOn(surface)) return false;
  const SDL_Rect& clip = surface->clip_rect;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int t = 0; t + 2 < count; t += 3) {
    const SDL_Vertex* tri = v + t;
    if (tri[0].color.a == 0) continue;
    // Sorted by y: a is the top, c the bottom.
    SDL_FPoint a = tri[0].position, b = tri[1].position, c = tri[2].position;
    if (b.y < a.y) std::swap(a, b);
    if (c.y < a.y) std::swap(a, c);
    if (c.y < b.y) std::swap(b, c);
    if (c.y - a.y <= 0) continue;
    const Paint paint(tri[0].color, RedFirst(surface->format->format));
    // Rows whose centre (y + 0.5) lies in [a.y, c.y).
    const int y0 = std::max(clip.y, static_cast<int>(std::ceil(a.y - 0.5f)));
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(c.y - 0.5f)));
    const float longDx = (c.x - a.x) / (c.y - a.y);
    for (int y = y0; y < y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      const float xLong = a.x + (py - a.y) * longDx;
      float xShort;
      if (py < b.y)
        xShort = b.y - a.y > 0 ? a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y) : b.x;
      else
        xShort = c.y - b.y > 0 ? b.x + (py - b.y) * (c.x - b.x) / (c.y - b.y) : b.x;
      const float left = std::min(xLong, xShort), right = std::max(xLong, xShort);
      // Pixels whose centre (x + 0.5) lies in [left, right).
      const int x0 = std::max(clip.x, static_cast<int>(std::ceil(left - 0.5f)));
      const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(right - 0.5f)));
      if (x1 > x0) paint.Span(base + y * surface->pitch + x0 * 4, x1 - x0);
    }
  }
  return true;
}

bool SurfaceBlend::FillRect(SDL_Surface* surface, const SDL_FRect& rect, SDL_Color color) {
  if (!CanDrawOn(surface)) return false;
  // As SDL's software renderer turns a float rectangle into pixels.
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  const int w = std::max(static_cast<int>(rect.w), 1), h = std::max(static_cast<int>(rect.h), 1);
  const SDL_Rect& clip = surface->clip_rect;
  const int x0 = std::max(x, clip.x), y0 = std::max(y, clip.y);
  const int x1 = std::min(x + w, clip.x + clip.w), y1 = std::min(y + h, clip.y + clip.h);
  if (x0 >= x1 || y0 >= y1) return true;

  // ARGB8888 lies in memory as B, G, R, A on a little-endian machine, ABGR8888 as R, G, B, A. An
  // opaque colour would be a plain fill, which SDL does fast itself; here it is blended like any
  // other, as SDL's blend does.
  Paint paint(color, RedFirst(surface->format->format));
  paint.opaque = false;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int row = y0; row < y1; ++row) paint.Span(base + row * surface->pitch + x0 * 4, x1 - x0);
  return true;
}

}  // namespace cr
