#include "app/render/SurfaceBlend.h"

#include <algorithm>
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

}  // namespace

bool SurfaceBlend::FillRect(SDL_Surface* surface, const SDL_FRect& rect, SDL_Color color) {
  if (!surface || !surface->format || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface))
    return false;
  // As SDL's software renderer turns a float rectangle into pixels.
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  const int w = std::max(static_cast<int>(rect.w), 1), h = std::max(static_cast<int>(rect.h), 1);
  const SDL_Rect& clip = surface->clip_rect;
  const int x0 = std::max(x, clip.x), y0 = std::max(y, clip.y);
  const int x1 = std::min(x + w, clip.x + clip.w), y1 = std::min(y + h, clip.y + clip.h);
  if (x0 >= x1 || y0 >= y1) return true;

  const std::uint16_t a = color.a, inva = static_cast<std::uint16_t>(255 - a);
  // ARGB8888 lies in memory as B, G, R, A on a little-endian machine.
  const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(color.b * a))),
                                 static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(color.g * a))),
                                 static_cast<std::uint8_t>(Mul255(static_cast<std::uint16_t>(color.r * a))),
                                 static_cast<std::uint8_t>(a)};
  static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "ARGB8888 byte order");
  std::uint8_t k[16];
  for (int i = 0; i < 16; ++i) k[i] = pixel[i & 3];
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int row = y0; row < y1; ++row) BlendRow(base + row * surface->pitch + x0 * 4, (x1 - x0) * 4, k, inva);
  return true;
}

}  // namespace cr
