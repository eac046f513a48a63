#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <SDL.h>

#include "app/render/SoftwareDevice.h"
#include "app/render/SurfaceBlend.h"

namespace cr::test {
namespace {

struct Surface {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
  ~Surface() { SDL_FreeSurface(s); }
  std::uint32_t& at(int x, int y) { return static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
  void Fill(std::uint32_t v) {
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) at(x, y) = v;
  }
};

SDL_Vertex V(float x, float y, SDL_Color c) { return SDL_Vertex{{x, y}, c, {0, 0}}; }

TEST(RenderSurfaceTest, TranslucentTrianglesSharingEdgesCoverEachPixelOnce) {
  // A quad of two triangles, and a fan of four around a centre, at fractional coordinates: every
  // pixel inside is blended exactly once (a seam would show pixels blended twice or not at all).
  const SDL_Color c{200, 40, 10, 100};
  struct Case {
    std::vector<SDL_Vertex> v;
  };
  const SDL_FPoint p0{3.3f, 2.7f}, p1{50.6f, 4.2f}, p2{47.1f, 40.4f}, p3{6.8f, 37.9f}, m{25.2f, 21.7f};
  for (const Case& k : {Case{{V(p0.x, p0.y, c), V(p1.x, p1.y, c), V(p2.x, p2.y, c), V(p0.x, p0.y, c), V(p2.x, p2.y, c),
                              V(p3.x, p3.y, c)}},
                        Case{{V(m.x, m.y, c), V(p0.x, p0.y, c), V(p1.x, p1.y, c), V(m.x, m.y, c), V(p1.x, p1.y, c),
                              V(p2.x, p2.y, c), V(m.x, m.y, c), V(p2.x, p2.y, c), V(p3.x, p3.y, c), V(m.x, m.y, c),
                              V(p3.x, p3.y, c), V(p0.x, p0.y, c)}}}) {
    Surface once, twice;
    once.Fill(0xff102030);
    ASSERT_TRUE(SurfaceBlend::FillTriangles(once.s, k.v.data(), static_cast<int>(k.v.size())));
    // What one blend and two blends of a pixel look like.
    twice.Fill(0xff102030);
    const SDL_Vertex big[3] = {V(-100, -100, c), V(300, -100, c), V(-100, 300, c)};
    SurfaceBlend::FillTriangles(twice.s, big, 3);
    const std::uint32_t one = twice.at(0, 0);
    SurfaceBlend::FillTriangles(twice.s, big, 3);
    const std::uint32_t two = twice.at(0, 0);
    int inside = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint32_t px = once.at(x, y);
        EXPECT_TRUE(px == 0xff102030 || px == one) << x << "," << y;
        EXPECT_NE(px, two);
        inside += px == one;
      }
    EXPECT_GT(inside, 1200);  // about the quad's area, 44 x 36
    EXPECT_LT(inside, 1800);
  }
}

TEST(RenderSurfaceTest, OpaqueTrianglesAreWrittenAndClippedToTheSurface) {
  Surface s;
  s.Fill(0xff000000);
  const SDL_Color c{10, 200, 30, 255};
  const SDL_Vertex tri[3] = {V(-20, -20, c), V(100, 10, c), V(30, 90, c)};
  ASSERT_TRUE(SurfaceBlend::FillTriangles(s.s, tri, 3));
  EXPECT_EQ(s.at(30, 30), 0xff0ac81eu);
  EXPECT_EQ(s.at(63, 0), 0xff000000u);  // outside the triangle

  // Not a surface it can write: it says so and the caller draws through SDL.
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565);
  EXPECT_FALSE(SurfaceBlend::FillTriangles(other, tri, 3));
  SDL_FreeSurface(other);
}

TEST(RenderSurfaceTest, EveryRowOfAPlainTriangleCoversThePixelCentresBetweenItsEdges) {
  // The rule, row by row as written plainly (rows are drawn four at a time where the CPU allows):
  // rows whose centre lies in [top, bottom), and in each the pixels whose centre lies between the
  // long edge and the short one, each edge's x worked out the same way.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> x(-30, 94), y(-30, 78);
  const SDL_Color c{10, 200, 30, 255};
  for (int n = 0; n < 300; ++n) {
    SDL_FPoint p[3] = {{x(rng), y(rng)}, {x(rng), y(rng)}, {x(rng), y(rng)}};
    if (n % 7 == 0) p[1].y = p[0].y;  // a flat top or bottom
    Surface s;
    s.Fill(0xff000000);
    const SDL_Vertex tri[3] = {V(p[0].x, p[0].y, c), V(p[1].x, p[1].y, c), V(p[2].x, p[2].y, c)};
    ASSERT_TRUE(SurfaceBlend::FillTriangles(s.s, tri, 3));
    SDL_FPoint a = p[0], b = p[1], d = p[2];
    if (b.y < a.y) std::swap(a, b);
    if (d.y < a.y) std::swap(a, d);
    if (d.y < b.y) std::swap(b, d);
    int wrong = 0;
    for (int row = 0; row < 48; ++row)
      for (int col = 0; col < 64; ++col) {
        bool in = false;
        const float py = static_cast<float>(row) + 0.5f;
        if (d.y - a.y > 0 && row >= static_cast<int>(std::ceil(a.y - 0.5f)) &&
            row < static_cast<int>(std::ceil(d.y - 0.5f))) {
          const float xLong = a.x + (py - a.y) * ((d.x - a.x) / (d.y - a.y));
          const float xShort = py < b.y ? (b.y - a.y > 0 ? a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y) : b.x)
                                        : (d.y - b.y > 0 ? b.x + (py - b.y) * (d.x - b.x) / (d.y - b.y) : b.x);
          in = col >= static_cast<int>(std::ceil(std::min(xLong, xShort) - 0.5f)) &&
               col < static_cast<int>(std::ceil(std::max(xLong, xShort) - 0.5f));
        }
        wrong += in != (s.at(col, row) == 0xff0ac81eu);
      }
    EXPECT_EQ(wrong, 0) << "triangle " << n;
  }
}

// One picture drawn twice: by SDL's software renderer alone, and by the device on the surface it
// draws on directly, from textures in the same byte order.
struct TwoWays {
  static constexpr int kW = 64, kH = 48;
  SDL_Surface* sdlSurface;
  SDL_Surface* ourSurface;
  SDL_Renderer* sdlRenderer;
  SDL_Renderer* ourRenderer;
  explicit TwoWays(Uint32 format)
      : sdlSurface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format)),
        ourSurface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format)),
        sdlRenderer(SDL_CreateSoftwareRenderer(sdlSurface)),
        ourRenderer(SDL_CreateSoftwareRenderer(ourSurface)) {}
  ~TwoWays() {
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyRenderer(ourRenderer);
    SDL_FreeSurface(sdlSurface);
    SDL_FreeSurface(ourSurface);
  }
  // Rows that differ (all 32 bits of each pixel). `bySdl(renderer, texture)` draws with SDL's calls,
  // `byDevice(device, texture)` the same with the device.
  template <typename BySdl, typename ByDevice>
  int Differences(const std::vector<std::uint8_t>& rgba, int tw, int th, BySdl bySdl, ByDevice byDevice) {
    SoftwareDevice device(ourRenderer, ourSurface);
    device.Clear(SDL_Color{40, 90, 160, 255});
    DeviceTexture* ours = device.CreateTexture(tw, th);
    device.UpdateTexture(ours, rgba.data(), tw, th);
    byDevice(device, ours);
    device.Flush();

    Uint32 format = 0;
    SDL_QueryTexture(SoftwareDevice::Sdl(ours), &format, nullptr, nullptr, nullptr);
    SDL_Texture* t = SDL_CreateTexture(sdlRenderer, format, SDL_TEXTUREACCESS_STATIC, tw, th);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), tw, th, 32, tw * 4,
                                                          SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* kept = SDL_ConvertSurfaceFormat(pic, format, 0);
    SDL_UpdateTexture(t, nullptr, kept->pixels, kept->pitch);
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdlRenderer, 40, 90, 160, 255);
    SDL_RenderClear(sdlRenderer);
    bySdl(sdlRenderer, t);
    SDL_RenderFlush(sdlRenderer);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(kept);
    SDL_FreeSurface(pic);
    device.DestroyTexture(ours);

    int differ = 0;
    for (int y = 0; y < kH; ++y)
      differ += std::memcmp(static_cast<std::uint8_t*>(sdlSurface->pixels) + y * sdlSurface->pitch,
                            static_cast<std::uint8_t*>(ourSurface->pixels) + y * ourSurface->pitch, kW * 4) != 0;
    return differ;
  }
};

std::vector<std::uint8_t> Picture(int w, int h, std::mt19937& rng) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(rng());
  for (std::size_t i = 3; i < p.size(); i += 16) p[i] = 255;  // opaque and clear texels too
  for (std::size_t i = 7; i < p.size(); i += 16) p[i] = 0;
  return p;
}

TEST(RenderSurfaceTest, TexturedTrianglesDrawnDirectlyAreSdlsPixelForPixel) {
  // Random triangles over and past the edges (fractional corners, either winding), texture
  // coordinates on the texture's edges too, each blend, tint and target byte order, some batches
  // under a clip rectangle; and upright rectangles of two triangles, which SDL draws as copies
  // between the triangles around them.
  struct Case {
    Uint32 format;
    Blend blend;
    SDL_Color tint;
  };
  const SDL_Color white{255, 255, 255, 255}, tinted{200, 120, 40, 255}, faded{255, 255, 255, 140},
      both{90, 200, 255, 77};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-20, TwoWays::kW + 20), y(-20, TwoWays::kH + 20), uv(0, 1);
  const float edges[] = {0, 1, 0.5f};
  for (const Case& c :
       {Case{SDL_PIXELFORMAT_ARGB8888, Blend::None, white}, Case{SDL_PIXELFORMAT_ARGB8888, Blend::Alpha, white},
        Case{SDL_PIXELFORMAT_ARGB8888, Blend::Alpha, both}, Case{SDL_PIXELFORMAT_ARGB8888, Blend::None, tinted},
        Case{SDL_PIXELFORMAT_XRGB8888, Blend::None, white}, Case{SDL_PIXELFORMAT_XRGB8888, Blend::Alpha, faded},
        Case{SDL_PIXELFORMAT_ABGR8888, Blend::Alpha, tinted}, Case{SDL_PIXELFORMAT_XBGR8888, Blend::None, both}}) {
    for (int batch = 0; batch < 12; ++batch) {
      std::vector<SDL_Vertex> v;
      for (int t = 0; t < 9; ++t) {
        if (t % 4 == 3) {  // an upright rectangle
          const float x0 = x(rng), y0 = y(rng), x1 = x0 + 5 + uv(rng) * 30, y1 = y0 + 5 + uv(rng) * 20;
          const float u0 = uv(rng) * 0.5f, u1 = 0.5f + uv(rng) * 0.5f;
          const SDL_Vertex a{{x0, y0}, c.tint, {u0, u0}}, b{{x1, y0}, c.tint, {u1, u0}}, d{{x1, y1}, c.tint, {u1, u1}},
              e{{x0, y1}, c.tint, {u0, u1}};
          v.insert(v.end(), {a, b, d, a, d, e});
          continue;
        }
        for (int k = 0; k < 3; ++k) {
          const float u = batch % 3 == 0 ? edges[rng() % 3] : uv(rng), w = batch % 3 == 0 ? edges[rng() % 3] : uv(rng);
          v.push_back(SDL_Vertex{{x(rng), y(rng)}, c.tint, {u, w}});
        }
        // (three corners on the far edge are the case where SDL reads past the texture)
        SDL_Vertex* tri = &v[v.size() - 3];
        if (tri[0].tex_coord.x == 1 && tri[1].tex_coord.x == 1 && tri[2].tex_coord.x == 1) tri[0].tex_coord.x = 0.5f;
        if (tri[0].tex_coord.y == 1 && tri[1].tex_coord.y == 1 && tri[2].tex_coord.y == 1) tri[0].tex_coord.y = 0.5f;
      }
      TwoWays two(c.format);
      const int tw = 7 + static_cast<int>(rng() % 40), th = 5 + static_cast<int>(rng() % 30);
      const SDL_Rect clip{7, 5, 40, 30};
      const bool clipped = batch % 4 == 1;
      const int differ = two.Differences(
          Picture(tw, th, rng), tw, th,
          [&](SDL_Renderer* r, SDL_Texture* t) {
            if (clipped) SDL_RenderSetClipRect(r, &clip);
            SDL_SetTextureBlendMode(t, c.blend == Blend::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(r, t, v.data(), static_cast<int>(v.size()), nullptr, 0);
          },
          [&](SoftwareDevice& d, DeviceTexture* t) {
            if (clipped) d.SetClip(&clip);
            d.Triangles(t, c.blend, v.data(), static_cast<int>(v.size()));
          });
      EXPECT_EQ(differ, 0) << "format " << SDL_GetPixelFormatName(c.format) << ", blend " << static_cast<int>(c.blend)
                           << ", batch " << batch;
    }
  }
}

TEST(RenderSurfaceTest, BlendedCopiesDrawnDirectlyAreSdlsPixelForPixel) {
  // The same copies one after the other, SDL's and the device's: stretched and shrunk, 1:1 with a
  // tint or a fade, 1:1 plain (which SDL blends another way until the texture was once stretched),
  // parts of the texture, fractional rectangles, some reaching past the surface or a clip. Under a
  // clip, each shows what it shows uncut (SDL would pick other texels for a stretched copy it cuts):
  // SDL's pixels of the same copies on a surface so large that nothing is cut, and nothing outside.
  struct Copy {
    SDL_Rect src;  // w == 0: the whole texture
    SDL_FRect dst;
    SDL_Color mod;
  };
  const SDL_Color white{255, 255, 255, 255}, tint{190, 120, 255, 153}, fade{255, 255, 255, 90};
  const std::vector<Copy> copies = {
      {{0, 0, 0, 0}, {3, 4, 24, 18}, white},        {{0, 0, 0, 0}, {5.7f, 2.2f, 50.6f, 41.9f}, tint},
      {{2, 3, 9, 7}, {10, 9, 33, 27}, fade},        {{0, 0, 0, 0}, {1, 1, 12, 10}, tint},
      {{0, 0, 0, 0}, {20, 15, 24, 18}, white},      {{4, 2, 12, 10}, {30.4f, 20.6f, 12, 10}, fade},
      {{0, 0, 0, 0}, {-6, 30, 40, 30}, tint},       {{0, 0, 0, 0}, {40, 30, 30, 30}, white},
      {{1, 1, 20, 15}, {8, 12, 5.5f, 4.5f}, white}, {{0, 0, 0, 0}, {0, 0, 64, 48}, fade},
  };
  std::mt19937 rng(9);
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XBGR8888}) {
    for (const bool clipped : {false, true}) {
      TwoWays two(format);
      const SDL_Rect clip{6, 5, 44, 34};
      auto draw = [&](auto&& copy) {
        for (const Copy& c : copies) copy(c.src.w ? &c.src : nullptr, c.dst, c.mod);
      };
      const std::vector<std::uint8_t> picture = Picture(24, 18, rng);
      auto bySdl = [&](SDL_Renderer* r, SDL_Texture* t, float shift) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        draw([&](const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod) {
          SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
          SDL_SetTextureAlphaMod(t, mod.a);
          const SDL_FRect at{dst.x + shift, dst.y + shift, dst.w, dst.h};
          SDL_RenderCopyF(r, t, src, &at);
        });
      };
      const int differ = two.Differences(
          picture, 24, 18,
          [&](SDL_Renderer* r, SDL_Texture* t) {
            if (!clipped) return bySdl(r, t, 0);
            constexpr int kMargin = 40;
            SDL_Surface* big =
                SDL_CreateRGBSurfaceWithFormat(0, TwoWays::kW + 2 * kMargin, TwoWays::kH + 2 * kMargin, 32, format);
            SDL_Renderer* br = SDL_CreateSoftwareRenderer(big);
            Uint32 kept = 0;
            SDL_QueryTexture(t, &kept, nullptr, nullptr, nullptr);
            SDL_Texture* bt = SDL_CreateTexture(br, kept, SDL_TEXTUREACCESS_STATIC, 24, 18);
            SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.data()), 24, 18, 32,
                                                                  24 * 4, SDL_PIXELFORMAT_ABGR8888);
            SDL_Surface* same = SDL_ConvertSurfaceFormat(pic, kept, 0);
            SDL_UpdateTexture(bt, nullptr, same->pixels, same->pitch);
            SDL_SetRenderDrawColor(br, 40, 90, 160, 255);
            SDL_RenderClear(br);
            bySdl(br, bt, kMargin);
            SDL_RenderFlush(br);
            // The clear SDL gave the small surface stays outside the clip.
            SDL_RenderFlush(r);
            for (int y = clip.y; y < clip.y + clip.h; ++y)
              std::memcpy(static_cast<std::uint8_t*>(two.sdlSurface->pixels) + y * two.sdlSurface->pitch + clip.x * 4,
                          static_cast<std::uint8_t*>(big->pixels) + (y + kMargin) * big->pitch + (clip.x + kMargin) * 4,
                          static_cast<std::size_t>(clip.w) * 4);
            SDL_FreeSurface(same);
            SDL_FreeSurface(pic);
            SDL_DestroyTexture(bt);
            SDL_DestroyRenderer(br);
            SDL_FreeSurface(big);
          },
          [&](SoftwareDevice& d, DeviceTexture* t) {
            if (clipped) d.SetClip(&clip);
            draw([&](const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod) {
              d.Copy(t, src, dst, mod, Blend::Alpha);
            });
          });
      EXPECT_EQ(differ, 0) << SDL_GetPixelFormatName(format) << (clipped ? ", clipped" : "");
    }
  }
}

TEST(RenderSurfaceTest, ATexturedTriangleAlongTheTexturesFarEdgeTakesItsLastRow) {
  // All three corners at v = 1: SDL reads the row past the texture; here it is the last row.
  TwoWays two(SDL_PIXELFORMAT_ARGB8888);
  SoftwareDevice device(two.ourRenderer, two.ourSurface);
  device.Clear(SDL_Color{0, 0, 0, 255});
  std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
  for (int x = 0; x < 4; ++x) {
    std::uint8_t* last = &rgba[(3 * 4 + x) * 4];
    last[0] = 10;
    last[1] = 200;
    last[2] = 30;
    last[3] = 255;
  }
  DeviceTexture* t = device.CreateTexture(4, 4);
  device.UpdateTexture(t, rgba.data(), 4, 4);
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Vertex tri[3] = {{{2, 2}, white, {0, 1}}, {{40, 4}, white, {1, 1}}, {{6, 30}, white, {0.5f, 1}}};
  device.Triangles(t, Blend::Alpha, tri, 3);
  device.Flush();
  EXPECT_EQ(static_cast<std::uint32_t*>(two.ourSurface->pixels)[10 * (two.ourSurface->pitch / 4) + 10], 0xff0ac81eu);
  device.DestroyTexture(t);
}

}  // namespace
}  // namespace cr::test
