#pragma once
// What the frame renderer draws with: textures made from pictures and text, and a handful of 2D
// operations in target pixels (origin top-left) — triangles with a colour per vertex and an optional
// texture, a texture copied into a rectangle, a filled rectangle, the clear, a clip rectangle for what
// follows (the UI's masks). Two devices implement
// it: SoftwareDevice (SDL's renderer, our own loops on a surface we own) and GlDevice (OpenGL 3.3
// core or OpenGL ES 3 / WebGL 2). The renderers above decide what to draw; a device only how.
//
// Textures are made, updated and freed through the device that drew them. Main thread only.
#include <cstdint>

#include <SDL.h>

namespace cr {

// A picture on a device (an SDL texture or a GL texture object); opaque to everyone else.
struct DeviceTexture;

enum class Blend {
  None,   // the source replaces the target
  Alpha,  // source over target: rgb = s.rgb * s.a + d.rgb * (1 - s.a), a = s.a + d.a * (1 - s.a)
};

class DrawDevice {
 public:
  virtual ~DrawDevice() = default;

  // A new picture of `width` x `height` pixels starts (before its Clear).
  virtual void Begin(int width, int height) {
    (void)width;
    (void)height;
  }
  // A texture of `width` x `height` pixels with undefined contents; nullptr when it cannot be made.
  virtual DeviceTexture* CreateTexture(int width, int height) = 0;
  // Replaces the whole picture: RGBA bytes, the first row at the top.
  virtual void UpdateTexture(DeviceTexture* texture, const std::uint8_t* rgba, int width, int height) = 0;
  // Replaces the `width` x `height` part at (`x`, `y`) of a texture's picture with RGBA bytes (rows
  // of `width` pixels, the first at the top); the rest of the picture stays. What was drawn before
  // shows the old picture.
  virtual void UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height,
                                 const std::uint8_t* rgba) = 0;
  // A texture with the pixels of `surface` (text rendered by SDL_ttf); nullptr when it cannot be made.
  virtual DeviceTexture* CreateTexture(SDL_Surface* surface) = 0;
  virtual void DestroyTexture(DeviceTexture* texture) = 0;

  // Fills the whole target with `color` (alpha written as it is).
  virtual void Clear(SDL_Color color) = 0;
  // `count` vertices, three a triangle. With a texture its texels are multiplied by the vertices'
  // colours (texture coordinates 0..1, v down); without one the triangles are plain, each in its
  // first vertex's colour.
  virtual void Triangles(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count) = 0;
  // `src` (texture pixels; nullptr: the whole texture) scaled into `dst`, multiplied by `mod`.
  virtual void Copy(DeviceTexture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, Blend blend) = 0;
  virtual void FillRect(const SDL_FRect& rect, SDL_Color color, Blend blend) = 0;
  // What is drawn from now on lands only inside `rect` (target pixels; an empty one: nowhere), or
  // anywhere again with nullptr. Begin starts a picture without one; Clear ignores it.
  virtual void SetClip(const SDL_Rect* rect) = 0;
  // Makes everything drawn so far land in the target.
  virtual void Flush() = 0;

  // "software" or "gl".
  virtual const char* name() const = 0;
};

}  // namespace cr
