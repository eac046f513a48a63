#pragma once
// What the frame renderer draws with: textures made from pictures and text, and a handful of 2D
// operations in target pixels (origin top-left) — triangles with a colour per vertex and an optional
// texture, a texture copied into a rectangle, a filled rectangle, the clear, a clip rectangle for what
// follows (the UI's masks). Two devices implement
// it: SoftwareDevice (SDL's renderer, our own loops on a surface we own) and GlDevice (OpenGL 3.3
// core or OpenGL ES 3 / WebGL 2). The renderers above decide what to draw; a device only how.
// A device with a depth buffer (GL) also takes the 3D world as meshes with their poses (the
// World* operations at the end); one without is never asked for them.
//
// Textures are made, updated and freed through the device that drew them. Main thread only.
#include <cstdint>

#include <SDL.h>

#include "engine/core/Math.h"

namespace cr {

struct MeshData;

// A picture on a device (an SDL texture or a GL texture object); opaque to everyone else.
struct DeviceTexture;

enum class Blend {
  None,   // the source replaces the target
  Alpha,  // source over target: rgb = s.rgb * s.a + d.rgb * (1 - s.a), a = s.a + d.a * (1 - s.a)
};

// The 3D world on a device with a depth buffer (DrawDevice::DrawsWorld). Camera space: +x right,
// +y up, +z ahead of the eye at the origin.
struct WorldView {
  Matrix4 projection{1.0f};  // camera space to clip space (GL's: depth -1 at the near plane)
  Vector3 light{0, 1, 0};    // towards the light, camera space, unit length
  float nearZ = 0.3f;
};

// How something of the world meets what is drawn already. Only opaque things (Blend::None) leave
// their depth behind.
enum class WorldDepth {
  Paint,    // drawn over whatever is there, in the order given (the flat ground, as a painter would)
  Solid,    // hidden where something nearer is
  Overlay,  // hidden where something nearer is, never leaves its depth (pictures, labels, particles)
};

// One copy of a mesh: its pose in camera space and its colour (the material's, before lighting).
struct WorldInstance {
  Matrix4 modelView{1.0f};
  Color color;
};

// A corner of a picture, label or particle, already in camera space. `bias`: world units it counts
// as nearer in the depth test, so a label sits on its panel and a card on the hand that holds it.
struct WorldVertex {
  float x = 0, y = 0, z = 0;
  SDL_Color color{255, 255, 255, 255};
  float u = 0, v = 0;  // 0..1, v down
  float bias = 0;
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
  // Says that the texel at (`x`, `y`) of `texture` is opaque white and stays so: a device may draw
  // plain triangles with it, to keep them in one batch with the texture's own.
  virtual void SetSolidTexel(DeviceTexture* texture, int x, int y) {
    (void)texture;
    (void)x;
    (void)y;
  }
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

  // The 3D world, for a device that places, lights and depth-tests it itself. The world renderer
  // still decides what is drawn and in which order; a device that answers false is never asked
  // and gets the world projected, clipped and sorted as 2D Triangles instead.
  virtual bool DrawsWorld() const { return false; }
  // The world's calls come between these two, after the frame's Clear; `view` holds for them all.
  virtual void BeginWorld(const WorldView& view) { (void)view; }
  // `count` copies of `mesh` (one of MeshLibrary's), lit per face as the world renderer lights it
  // (0.55 + 0.45 * the light on the face turned to the eye), times the texture when there is one.
  // Closed meshes show only the faces turned to the eye; open ones both sides.
  virtual void WorldMeshes(const MeshData& mesh, DeviceTexture* texture, Blend blend, WorldDepth depth,
                           const WorldInstance* instances, int count) {
    (void)mesh, (void)texture, (void)blend, (void)depth, (void)instances, (void)count;
  }
  // `count` vertices, three a triangle, coloured and textured as Triangles' are.
  virtual void WorldTriangles(DeviceTexture* texture, Blend blend, WorldDepth depth, const WorldVertex* vertices,
                              int count) {
    (void)texture, (void)blend, (void)depth, (void)vertices, (void)count;
  }
  virtual void EndWorld() {}
};

}  // namespace cr
