#include "app/render/SurfaceBlend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// --- Textured triangles, as SDL 2's software renderer draws them ---------------------------------

// A corner in SDL's fixed point: whole pixels (the float position cut towards zero) times two, so
// that pixel centres fall on odd numbers.
struct Fixed {
  int x, y;
};

long long Cross(Fixed a, Fixed b, long long cx, long long cy) {
  return static_cast<long long>(b.x - a.x) * (cy - a.y) - static_cast<long long>(b.y - a.y) * (cx - a.x);
}

// Whether the edge a -> b is a top or a left edge, whose pixel centres belong to the triangle.
bool TopLeft(Fixed a, Fixed b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

long long FloorDiv(long long n, long long d) {  // d > 0
  const long long q = n / d;
  return q * d > n ? q - 1 : q;
}

// n / d (n >= 0, d > 0) as n grows by a constant step: the exact quotient at each step, no division.
struct Quotient {
  long long q, r, stepQ, stepR, d;
  Quotient(long long n, long long step, long long den)
      : q(n / den), r(n % den), stepQ(FloorDiv(step, den)), stepR(step - FloorDiv(step, den) * den), d(den) {}
  void Next() {
    q += stepQ;
    r += stepR;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// What a triangle's corners multiply each texel by, in the target's byte order.
struct Modulate {
  std::uint16_t c[3];
  std::uint16_t a;
  bool color, alpha;
};

// One texel onto one target pixel, SDL's slow-blit arithmetic (every division by 255 cut down):
// colour and alpha modulated, the colour premultiplied by a translucent alpha, then
// d = s + d * (255 - a) / 255. A target without alpha reads as opaque and gets a zero pad byte.
template <bool kBlend, bool kTargetAlpha>
inline void TexelOver(std::uint8_t* d, const std::uint8_t* s, const Modulate& m) {
  unsigned c0 = s[0], c1 = s[1], c2 = s[2], a = s[3];
  if (m.color) {
    c0 = Mul255(static_cast<std::uint16_t>(c0 * m.c[0]));
    c1 = Mul255(static_cast<std::uint16_t>(c1 * m.c[1]));
    c2 = Mul255(static_cast<std::uint16_t>(c2 * m.c[2]));
  }
  if (m.alpha) a = Mul255(static_cast<std::uint16_t>(a * m.a));
  if constexpr (kBlend) {
    if (a < 255) {
      c0 = Mul255(static_cast<std::uint16_t>(c0 * a));
      c1 = Mul255(static_cast<std::uint16_t>(c1 * a));
      c2 = Mul255(static_cast<std::uint16_t>(c2 * a));
    }
    const unsigned inv = 255 - a;
    d[0] = static_cast<std::uint8_t>(c0 + Mul255(static_cast<std::uint16_t>(inv * d[0])));
    d[1] = static_cast<std::uint8_t>(c1 + Mul255(static_cast<std::uint16_t>(inv * d[1])));
    d[2] = static_cast<std::uint8_t>(c2 + Mul255(static_cast<std::uint16_t>(inv * d[2])));
    d[3] = kTargetAlpha ? static_cast<std::uint8_t>(a + Mul255(static_cast<std::uint16_t>(inv * d[3]))) : 0;
  } else {
    d[0] = static_cast<std::uint8_t>(c0);
    d[1] = static_cast<std::uint8_t>(c1);
    d[2] = static_cast<std::uint8_t>(c2);
    d[3] = kTargetAlpha ? static_cast<std::uint8_t>(a) : 0;
  }
}

inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

#if defined(__SSE2__)
// Four texels over four target pixels at once, the same arithmetic as TexelOver in 16-bit lanes.
// (Modulating by 255 and premultiplying by an alpha of 255 leave a byte as it is, so every lane
// takes every step.)
struct Over4 {
  __m128i mod;        // c0 c1 c2 a of the modulation, twice (a lane is 255 where nothing modulates)
  __m128i alphaLane;  // 0xffff in each pixel's alpha lane

  explicit Over4(const Modulate& m)
      : mod(_mm_setr_epi16(static_cast<short>(m.color ? m.c[0] : 255), static_cast<short>(m.color ? m.c[1] : 255),
                           static_cast<short>(m.color ? m.c[2] : 255), static_cast<short>(m.alpha ? m.a : 255),
                           static_cast<short>(m.color ? m.c[0] : 255), static_cast<short>(m.color ? m.c[1] : 255),
                           static_cast<short>(m.color ? m.c[2] : 255), static_cast<short>(m.alpha ? m.a : 255))),
        alphaLane(_mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1)) {}

  static __m128i Div255(__m128i t) {  // t / 255 rounded down, t <= 65025
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
  }
  // Two pixels (eight lanes) of texels s over target d.
  template <bool kBlend, bool kTargetAlpha>
  __m128i Two(__m128i s, __m128i d) const {
    s = Div255(_mm_mullo_epi16(s, mod));
    if constexpr (!kBlend) return s;
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    // Colour lanes times alpha, the alpha lane times 255 (itself).
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, _mm_set1_epi16(255)));
    s = Div255(_mm_mullo_epi16(s, by));
    if constexpr (!kTargetAlpha) d = _mm_or_si128(d, _mm_and_si128(alphaLane, _mm_set1_epi16(255)));
    return _mm_add_epi16(s, Div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a), d)));
  }
  template <bool kBlend, bool kTargetAlpha>
  void Four(std::uint8_t* out, __m128i texels) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i lo = Two<kBlend, kTargetAlpha>(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = Two<kBlend, kTargetAlpha>(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(dst, zero));
    __m128i r = _mm_packus_epi16(lo, hi);
    if constexpr (!kTargetAlpha) r = _mm_and_si128(r, _mm_set1_epi32(0x00ffffff));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
  }
};

#endif

// One row's span of a triangle's texels onto the target.
template <bool kBlend, bool kTargetAlpha>
void TexelSpan(std::uint8_t* d, int n, Quotient& sx, Quotient& sy, const SurfaceBlend::Texels& t, const Modulate& m) {
  int i = 0;
#if defined(__SSE2__)
  const Over4 over(m);
  for (; i + 4 <= n; i += 4, d += 16) {
    std::uint32_t px[4];
    for (std::uint32_t& p : px) {
      p = Load32(t.pixels + sy.q * t.pitch + sx.q * 4);
      sx.Next();
      sy.Next();
    }
    over.Four<kBlend, kTargetAlpha>(d, _mm_setr_epi32(static_cast<int>(px[0]), static_cast<int>(px[1]),
                                                      static_cast<int>(px[2]), static_cast<int>(px[3])));
  }
#endif
  for (; i < n; ++i, d += 4) {
    TexelOver<kBlend, kTargetAlpha>(d, t.pixels + sy.q * t.pitch + sx.q * 4, m);
    sx.Next();
    sy.Next();
  }
}

// One row of a copy: texel x = (start + i * step) >> 16.
template <bool kTargetAlpha>
void CopyRow(std::uint8_t* d, int n, const std::uint8_t* row, std::uint32_t start, std::uint32_t step,
             const Modulate& m) {
  std::uint32_t pos = start;
  int i = 0;
#if defined(__SSE2__)
  const Over4 over(m);
  for (; i + 4 <= n; i += 4, d += 16, pos += 4 * step) {
    const std::uint32_t p0 = Load32(row + (pos >> 16) * 4), p1 = Load32(row + ((pos + step) >> 16) * 4),
                        p2 = Load32(row + ((pos + 2 * step) >> 16) * 4),
                        p3 = Load32(row + ((pos + 3 * step) >> 16) * 4);
    over.Four<true, kTargetAlpha>(
        d, _mm_setr_epi32(static_cast<int>(p0), static_cast<int>(p1), static_cast<int>(p2), static_cast<int>(p3)));
  }
#endif
  for (; i < n; ++i, d += 4, pos += step) TexelOver<true, kTargetAlpha>(d, row + (pos >> 16) * 4, m);
}

Modulate ModulateBy(SDL_Color c, bool redFirst) {
  return Modulate{
      {redFirst ? c.r : c.b, c.g, redFirst ? c.b : c.r}, c.a, c.r != 255 || c.g != 255 || c.b != 255, c.a != 255};
}

// One triangle as SDL_SW_BlitTriangle draws it; false when it is one to leave to SDL.
bool TexturedTriangle(SDL_Surface* surface, const SurfaceBlend::Texels& t, bool blend, const SDL_Vertex& v0,
                      const SDL_Vertex& v1, const SDL_Vertex& v2) {
  if (!SameColor(v0.color, v1.color) || !SameColor(v1.color, v2.color)) return false;
  const SDL_Vertex* v[3] = {&v0, &v1, &v2};
  Fixed d[3], s[3];
  for (int i = 0; i < 3; ++i) {
    const float x = v[i]->position.x, y = v[i]->position.y;
    if (!(std::fabs(x) < 8192) || !(std::fabs(y) < 8192)) return false;  // far outside: SDL's int arithmetic
    d[i] = Fixed{static_cast<int>(x) * 2, static_cast<int>(y) * 2};
    s[i] = Fixed{static_cast<int>(v[i]->tex_coord.x * static_cast<float>(t.width)),
                 static_cast<int>(v[i]->tex_coord.y * static_cast<float>(t.height))};
  }
  long long area = Cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return true;  // a flat triangle covers nothing
  // The texel a corner on the texture's far edge stands for is the last one in. (SDL reads past the
  // texture when all three corners are on that edge; here they take its last row or column.)
  const int maxX = std::max({s[0].x, s[1].x, s[2].x}), maxY = std::max({s[0].y, s[1].y, s[2].y});
  const bool wide = maxX > std::min({s[0].x, s[1].x, s[2].x}), tall = maxY > std::min({s[0].y, s[1].y, s[2].y});
  for (Fixed& p : s) {
    if (wide && p.x == maxX) --p.x;
    if (tall && p.y == maxY) --p.y;
    p.x = std::min(p.x, t.width - 1);
    p.y = std::min(p.y, t.height - 1);
  }

  // The box, on the surface and inside its clip rectangle.
  const int minFx = std::min({d[0].x, d[1].x, d[2].x}), maxFx = std::max({d[0].x, d[1].x, d[2].x});
  const int minFy = std::min({d[0].y, d[1].y, d[2].y}), maxFy = std::max({d[0].y, d[1].y, d[2].y});
  const int bx = minFx / 2, by = minFy / 2, bw = (maxFx - minFx) / 2, bh = (maxFy - minFy) / 2;
  if (bw <= 0 || bh <= 0) return true;
  const SDL_Rect& clip = surface->clip_rect;
  const int x0 = std::max({bx, 0, clip.x}), x1 = std::min({bx + bw, surface->w, clip.x + clip.w});
  const int y0 = std::max({by, 0, clip.y}), y1 = std::min({by + bh, surface->h, clip.y + clip.h});
  if (x0 >= x1 || y0 >= y1) return true;

  const bool clockwise = area > 0;
  const long long sign = clockwise ? 1 : -1;
  area = std::abs(area);
  // Weights of corners 0, 1, 2 at a pixel centre and their steps one pixel right.
  const Fixed& d0 = d[0];
  const Fixed& d1 = d[1];
  const Fixed& d2 = d[2];
  const long long step[3] = {sign * (d1.y - d2.y) * 2, sign * (d2.y - d0.y) * 2, sign * (d0.y - d1.y) * 2};
  const long long bias[3] = {TopLeft(d1, d2, clockwise) ? 0 : -1, TopLeft(d2, d0, clockwise) ? 0 : -1,
                             TopLeft(d0, d1, clockwise) ? 0 : -1};
  const long long s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
  const long long stepX = step[0] * s20x + step[1] * s21x, stepY = step[0] * s20y + step[1] * s21y;

  const Modulate m = ModulateBy(v0.color, RedFirst(surface->format->format));
  const bool targetAlpha = surface->format->Amask != 0;
  // Written as they are: SDL copies the texel when the formats match, and on a target without alpha
  // its slow blit writes the same colour with a zero pad byte.
  const bool copy = !blend && !m.color && !m.alpha && (t.format == surface->format->format || !targetAlpha);
  const std::uint32_t keep = targetAlpha ? 0xffffffffu : 0x00ffffffu;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    const long long py = 2LL * y + 1, px = 2LL * x0 + 1;
    const long long w[3] = {sign * Cross(d1, d2, px, py), sign * Cross(d2, d0, px, py), sign * Cross(d0, d1, px, py)};
    // The pixels of this row whose weights all pass: w + x * step + bias >= 0.
    long long lo = 0, hi = x1 - x0 - 1;
    for (int i = 0; i < 3 && lo <= hi; ++i) {
      const long long k = w[i] + bias[i];
      if (step[i] > 0)
        lo = std::max(lo, -FloorDiv(k, step[i]));
      else if (step[i] < 0)
        hi = std::min(hi, FloorDiv(k, -step[i]));
      else if (k < 0)
        hi = -1;
    }
    if (lo > hi) continue;
    const long long w0 = w[0] + lo * step[0], w1 = w[1] + lo * step[1];
    Quotient sx(w0 * s20x + w1 * s21x + s[2].x * area, stepX, area);
    Quotient sy(w0 * s20y + w1 * s21y + s[2].y * area, stepY, area);
    std::uint8_t* out = base + y * surface->pitch + (x0 + lo) * 4;
    const int n = static_cast<int>(hi - lo + 1);
    if (copy) {
      for (int i = 0; i < n; ++i, out += 4) {
        const std::uint32_t texel = Load32(t.pixels + sy.q * t.pitch + sx.q * 4) & keep;
        std::memcpy(out, &texel, 4);
        sx.Next();
        sy.Next();
      }
    } else if (blend) {
      targetAlpha ? TexelSpan<true, true>(out, n, sx, sy, t, m) : TexelSpan<true, false>(out, n, sx, sy, t, m);
    } else {
      targetAlpha ? TexelSpan<false, true>(out, n, sx, sy, t, m) : TexelSpan<false, false>(out, n, sx, sy, t, m);
    }
  }
  return true;
}

// How SDL_RenderGeometry hands a batch to the software renderer: a triangle that makes an upright
// rectangle with the one before it (two corners shared, one colour) becomes a copy of the texture;
// any other is drawn as a triangle. Corners equal to one of the previous triangle's count as that one.
struct GeometryStep {
  int k[3];  // a triangle's vertices
  int six;   // >= 0: the first of the previous triangle's (six vertices for a copy)
};

bool PlanGeometry(const SDL_Vertex* v, int count, std::vector<GeometryStep>& steps) {
  auto same = [&](int a, int b) {
    return v[a].position.x == v[b].position.x && v[a].position.y == v[b].position.y &&
           v[a].tex_coord.x == v[b].tex_coord.x && v[a].tex_coord.y == v[b].tex_coord.y &&
           SameColor(v[a].color, v[b].color);
  };
  int prev[3] = {-1, -1, -1};
  auto remap = [&](int k) {
    if (prev[0] == -1) return k;
    for (const int p : prev)
      if (same(p, k)) return p;
    return k;
  };
  steps.clear();
  for (int i = 0; i + 2 < count; i += 3) {
    const int k[3] = {remap(i), remap(i + 1), remap(i + 2)};
    if (prev[0] == -1) {
      std::copy_n(k, 3, prev);
      continue;
    }
    int shared = 0;
    for (const int p : prev) shared += p == k[0] || p == k[1] || p == k[2];
    bool quad = shared == 2;
    if (quad) {
      // A previous triangle with a corner twice is one whose copy SDL would judge from earlier ones.
      if (prev[0] == prev[1] || prev[1] == prev[2] || prev[0] == prev[2]) return false;
      auto x = [&](int j) { return v[j].position.x; };
      auto y = [&](int j) { return v[j].position.y; };
      const int a = (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
                        ? (x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2])
                        : (x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2]);
      const int b = (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
                        ? (x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2])
                        : (x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2]);
      auto other = [&](const int* t) { return t[0] != a && t[0] != b ? t[0] : t[1] != a && t[1] != b ? t[1] : t[2]; };
      const int c = other(k), c2 = other(prev);
      auto corner = [&](int j) { return (x(a) == x(j) && y(b) == y(j)) || (y(a) == y(j) && x(b) == x(j)); };
      quad = corner(c) && corner(c2) && SameColor(v[a].color, v[b].color) && SameColor(v[a].color, v[c].color) &&
             SameColor(v[a].color, v[c2].color);
    }
    if (quad) {
      steps.push_back(GeometryStep{{prev[0], prev[1], prev[2]}, 0});
      steps.push_back(GeometryStep{{k[0], k[1], k[2]}, 1});
      prev[0] = -1;
    } else {
      steps.push_back(GeometryStep{{prev[0], prev[1], prev[2]}, -1});
      std::copy_n(k, 3, prev);
    }
  }
  if (prev[0] != -1) steps.push_back(GeometryStep{{prev[0], prev[1], prev[2]}, -1});
  return true;
}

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
    int y = y0;
#if defined(__SSE2__)
    // Four rows at a time, each lane with the very operations of the row loop below (so the same
    // floats), then each row's span.
    {
      const __m128 ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y), bx = _mm_set1_ps(b.x), by = _mm_set1_ps(b.y);
      const __m128 dxLong = _mm_set1_ps(longDx), half = _mm_set1_ps(0.5f);
      const __m128 upperDx = _mm_set1_ps(b.x - a.x), upperDy = _mm_set1_ps(b.y - a.y);
      const __m128 lowerDx = _mm_set1_ps(c.x - b.x), lowerDy = _mm_set1_ps(c.y - b.y);
      const bool upperFlat = !(b.y - a.y > 0), lowerFlat = !(c.y - b.y > 0);
      // ceil as an int for |v| < 2^31: truncated, plus one where that lies below v.
      auto ceilInt = [](__m128 f) {
        const __m128i whole = _mm_cvttps_epi32(f);
        return _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(whole), f)));
      };
      for (; y + 4 <= y1; y += 4) {
        const __m128 py = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(y, y + 1, y + 2, y + 3)), half);
        const __m128 xLong = _mm_add_ps(ax, _mm_mul_ps(_mm_sub_ps(py, ay), dxLong));
        const __m128 upper =
            upperFlat ? bx : _mm_add_ps(ax, _mm_div_ps(_mm_mul_ps(_mm_sub_ps(py, ay), upperDx), upperDy));
        const __m128 lower =
            lowerFlat ? bx : _mm_add_ps(bx, _mm_div_ps(_mm_mul_ps(_mm_sub_ps(py, by), lowerDx), lowerDy));
        const __m128 isUpper = _mm_cmplt_ps(py, by);
        const __m128 xShort = _mm_or_ps(_mm_and_ps(isUpper, upper), _mm_andnot_ps(isUpper, lower));
        // std::min(l, s) is s < l ? s : l, std::max(l, s) is l < s ? s : l.
        const __m128 sBelow = _mm_cmplt_ps(xShort, xLong), lBelow = _mm_cmplt_ps(xLong, xShort);
        const __m128 left = _mm_or_ps(_mm_and_ps(sBelow, xShort), _mm_andnot_ps(sBelow, xLong));
        const __m128 right = _mm_or_ps(_mm_and_ps(lBelow, xShort), _mm_andnot_ps(lBelow, xLong));
        alignas(16) int from[4], to[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(from), ceilInt(_mm_sub_ps(left, half)));
        _mm_store_si128(reinterpret_cast<__m128i*>(to), ceilInt(_mm_sub_ps(right, half)));
        for (int k = 0; k < 4; ++k) {
          const int x0 = std::max(clip.x, from[k]), x1 = std::min(clip.x + clip.w, to[k]);
          if (x1 > x0) paint.Span(base + (y + k) * surface->pitch + x0 * 4, x1 - x0);
        }
      }
    }
#endif
    for (; y < y1; ++y) {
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

bool SurfaceBlend::CopyBlended(SDL_Surface* surface, const Texels& texture, const SDL_Rect& src, const SDL_Rect& dst,
                               SDL_Color mod) {
  if (!CanDrawOn(surface) || !texture.pixels) return false;
  const Uint32 f = surface->format->format;
  if (texture.format != (RedFirst(f) ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888)) return false;
  const SDL_Rect& clip = surface->clip_rect;
  if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > texture.width ||
      src.y + src.h > texture.height || dst.w <= 0 || dst.h <= 0 || dst.x < clip.x || dst.y < clip.y ||
      dst.x + dst.w > clip.x + clip.w || dst.y + dst.h > clip.y + clip.h)
    return false;
  // SDL's generic blitters step through the texture in 16.16 from the middle of the first pixel.
  const std::uint32_t stepX = static_cast<std::uint32_t>((src.w << 16) / dst.w);
  const std::uint32_t stepY = static_cast<std::uint32_t>((src.h << 16) / dst.h);
  const Modulate m = ModulateBy(mod, RedFirst(f));
  const bool targetAlpha = surface->format->Amask != 0;
  const std::uint8_t* first = texture.pixels + src.y * texture.pitch + src.x * 4;
  auto* out = static_cast<std::uint8_t*>(surface->pixels) + dst.y * surface->pitch + dst.x * 4;
  std::uint32_t posY = stepY / 2;
  for (int j = 0; j < dst.h; ++j, posY += stepY, out += surface->pitch) {
    const std::uint8_t* row = first + (posY >> 16) * texture.pitch;
    if (targetAlpha)
      CopyRow<true>(out, dst.w, row, stepX / 2, stepX, m);
    else
      CopyRow<false>(out, dst.w, row, stepX / 2, stepX, m);
  }
  return true;
}

bool SurfaceBlend::TexturedTriangles(SDL_Surface* surface, const Texels& texture, bool blend, const SDL_Vertex* v,
                                     int count, const DrawBySdl& bySdl) {
  if (!CanDrawOn(surface) || !texture.pixels || texture.width <= 0 || texture.height <= 0) return false;
  const Uint32 f = surface->format->format;
  const Uint32 kept = RedFirst(f) ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
  if (texture.format != kept) return false;
  // What SDL refuses as a whole.
  if (count < 3 || count % 3 != 0) return true;
  for (int i = 0; i < count; ++i) {
    const SDL_FPoint uv = v[i].tex_coord;
    if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return true;
  }
  static std::vector<GeometryStep> steps;
  if (!PlanGeometry(v, count, steps)) return false;
  // Copies in a row go to SDL in one call (each starts its judgement afresh, as SDL's next would).
  static std::vector<SDL_Vertex> copies;
  copies.clear();
  auto sendCopies = [&] {
    if (!copies.empty()) bySdl(copies.data(), static_cast<int>(copies.size()));
    copies.clear();
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const GeometryStep& st = steps[i];
    if (st.six == 0) {  // this triangle and the next: SDL's copy
      const GeometryStep& next = steps[++i];
      copies.insert(copies.end(), {v[st.k[0]], v[st.k[1]], v[st.k[2]], v[next.k[0]], v[next.k[1]], v[next.k[2]]});
      continue;
    }
    sendCopies();
    if (!TexturedTriangle(surface, texture, blend, v[st.k[0]], v[st.k[1]], v[st.k[2]])) {
      const SDL_Vertex three[3] = {v[st.k[0]], v[st.k[1]], v[st.k[2]]};
      bySdl(three, 3);
    }
  }
  sendCopies();
  return true;
}

}  // namespace cr
