#pragma once
// Plain-coloured drawing straight into a 32-bit surface we draw on (ARGB8888, XRGB8888, ABGR8888 or
// XBGR8888: the off-screen target's own, or a window's): SDL's software renderer spends most of a
// frame on untextured triangles and translucent rectangles (a few nanoseconds a pixel, a dozen when
// blending); these loops take well under one.
//   FillRect       pixel for pixel what SDL_RenderFillRectF gives in SDL_BLENDMODE_BLEND (the same
//                  rounding of the rectangle, the same arithmetic);
//   FillTriangles  flat-coloured triangles, pixel centres inside (a top-left rule, so triangles that
//                  share an edge neither overlap nor leave a gap), blended with the same arithmetic.
// Callers flush the SDL renderer first, so what it has queued lands underneath.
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
  static bool CanDrawOn(const SDL_Surface* surface);
};

}  // namespace cr
