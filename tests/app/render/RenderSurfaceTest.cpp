#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>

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

}  // namespace
}  // namespace cr::test
