#pragma once
// Translucent rectangle fills written straight into an ARGB8888 surface: pixel for pixel what SDL's
// software renderer draws for SDL_RenderFillRectF in SDL_BLENDMODE_BLEND (same rounding of the
// rectangle, same arithmetic), about ten times faster, since a full-screen dimming panel is otherwise
// the costliest thing in a frame drawn in software. For the off-screen target, whose surface we own.
#include <SDL.h>

namespace cr {

class SurfaceBlend {
 public:
  // Blends `color` over `rect` (clipped to the surface). False, drawing nothing, when the surface is
  // not ARGB8888 or cannot be written directly; the caller then draws through SDL.
  static bool FillRect(SDL_Surface* surface, const SDL_FRect& rect, SDL_Color color);
};

}  // namespace cr
