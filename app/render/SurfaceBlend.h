#pragma once
// Plain-coloured drawing straight into a 32-bit surface we draw on (ARGB8888, XRGB8888, ABGR8888 or
// XBGR8888: the off-screen target's own, or a window's): SDL's software renderer spends most of a
// frame on untextured triangles and translucent rectangles (a few nanoseconds a pixel, a dozen when
// blending); these loops take well under one.
//   FillRect       pixel for pixel what SDL_RenderFillRectF gives in SDL_BLENDMODE_BLEND (the same
//                  rounding of the rectangle, the same arithmetic);
//   FillTriangles  flat-coloured triangles, pixel centres inside (a top-left rule, so triangles that
//                  share an edge neither overlap nor leave a gap), blended with the same arithmetic.
//   TexturedTriangles  pixel for pixel what SDL_RenderGeometry gives with a texture in SDL 2's
//                  software renderer: corners on whole pixels, texels picked by exact integer
//                  barycentric weights, the vertex colour multiplied in, blended with SDL's arithmetic
//                  (SDL tests every pixel of a triangle's box and divides twice a pixel; this walks
//                  each row's span and steps the divisions).
//   CopyBlended    a texture's rectangle scaled into a whole-pixel rectangle, as SDL's generic
//                  blitters copy it (nearest texels in 16.16 steps, the same arithmetic).
// Callers flush the SDL renderer first, so what it has queued lands underneath.
#include <cstdint>
#include <functional>

#include <SDL.h>

namespace cr {

class SurfaceBlend {
 public:
  // Blends `color` over `rect` (clipped to the surface). False, drawing nothing, when the surface is
  // not one of those formats or cannot be written directly; the caller then draws through SDL.
  static bool FillRect(SDL_Surface* surface, const SDL_FRect& rect, SDL_Color color);
  // `count` vertices, three a triangle, each triangle in the colour of its first vertex (alpha 255 is
  // written as it is, below 255 blended). False, drawing nothing, as for FillRect.
  static bool FillTriangles(SDL_Surface* surface, const SDL_Vertex* vertices, int count);

  // A texture's pixels as the software renderer keeps them: 32 bits a pixel in `format`.
  struct Texels {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    Uint32 format = 0;
  };
  // What SDL is left to draw, in order: SDL_RenderGeometry of `count` vertices, landed in the surface
  // before this returns.
  using DrawBySdl = std::function<void(const SDL_Vertex* vertices, int count)>;
  // `count` vertices, three a triangle, textured with `texture` (texture coordinates 0..1, v down)
  // times the vertices' colours, written (`blend` false) or blended over what is there. SDL draws
  // two triangles that make an upright rectangle as a copy, and whatever this does not cover
  // (colours that differ between a triangle's corners, a texel row or column past the texture) is
  // SDL's too: those go to `bySdl`. A texture coordinate outside 0..1 draws nothing, as in SDL.
  // False, drawing nothing, when the surface cannot be written or the texture is not kept in the
  // surface's byte order; the caller then draws through SDL.
  static bool TexturedTriangles(SDL_Surface* surface, const Texels& texture, bool blend, const SDL_Vertex* vertices,
                                int count, const DrawBySdl& bySdl);
  // `src` of `texture` into `dst`, each texel times `mod`, blended over the target: what
  // SDL_RenderCopy of a texture in SDL_BLENDMODE_BLEND gives where SDL takes its generic blitters
  // (the caller knows when: a colour or alpha modulation, or a scaled copy of a texture SDL has
  // stretched before; a plain 1:1 copy of one it never stretched is blended another way). False,
  // drawing nothing, when `dst` is not wholly inside the surface's clip rectangle, `src` not inside
  // the texture, or as for TexturedTriangles.
  static bool CopyBlended(SDL_Surface* surface, const Texels& texture, const SDL_Rect& src, const SDL_Rect& dst,
                          SDL_Color mod);
  static bool CanDrawOn(const SDL_Surface* surface);
};

}  // namespace cr
