#pragma once
// The drawing device on OpenGL 3.3 core / OpenGL ES 3 / WebGL 2: one shader (vertex colour times
// texel), one vertex buffer, and a batch that grows while texture and blending stay the same (plain
// triangles join a texture's batch when it has a solid texel to draw them with), so a
// frame is a few dozen draw calls. Rectangles are snapped to whole pixels as the software renderer
// snaps them and textures are sampled nearest, so the two devices' pictures agree.
//
// With a depth buffer on the framebuffer it draws the 3D world itself (GlDeviceWorld.cpp): each of
// MeshLibrary's meshes is uploaded once and drawn as instances, a matrix and a colour each, lit per
// face in the shader; pictures and particles come as camera-space triangles. The world's calls are
// recorded and played at EndWorld, with one upload of the frame's instances and vertices.
//
// Draws into whatever framebuffer is bound (the window's, or a GlTarget's). Needs its context
// current; main thread only. Owned by the window or the target, with the context outliving it.
#include <deque>
#include <string>
#include <vector>

#include "app/render/DrawDevice.h"
#include "app/render/GlFunctions.h"

namespace cr {

class GlDevice : public DrawDevice {
 public:
  // `es`: the context is OpenGL ES 3 / WebGL 2 (else OpenGL 3.3 core). ok() is false with error()
  // when the shader or the buffers could not be made.
  GlDevice(const GlFunctions& gl, bool es);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;
  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }
  // Why the world is not drawn on the GPU although there is a depth buffer ("" when it is, or when
  // there is no depth buffer).
  const std::string& worldError() const { return worldError_; }

  void Begin(int width, int height) override;
  DeviceTexture* CreateTexture(int width, int height) override;
  void UpdateTexture(DeviceTexture* texture, const std::uint8_t* rgba, int width, int height) override;
  void UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height,
                         const std::uint8_t* rgba) override;
  void SetSolidTexel(DeviceTexture* texture, int x, int y) override;
  DeviceTexture* CreateTexture(SDL_Surface* surface) override;
  void DestroyTexture(DeviceTexture* texture) override;

  void Clear(SDL_Color color) override;
  void Triangles(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count) override;
  void Copy(DeviceTexture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, Blend blend) override;
  void FillRect(const SDL_FRect& rect, SDL_Color color, Blend blend) override;
  void SetClip(const SDL_Rect* rect) override;
  void Flush() override;
  const char* name() const override { return "gl"; }

  // The world on the GPU, when the framebuffer bound at construction has a depth buffer.
  bool DrawsWorld() const override { return depthBits_ > 0; }
  void BeginWorld(const WorldView& view) override;
  void WorldMeshes(const MeshData& mesh, DeviceTexture* texture, Blend blend, WorldDepth depth,
                   const WorldInstance* instances, int count) override;
  void WorldTriangles(DeviceTexture* texture, Blend blend, WorldDepth depth, const WorldVertex* vertices,
                      int count) override;
  void EndWorld() override;

  // The bound framebuffer's `width` x `height` pixels into an ARGB8888 surface of that size, rows
  // from the top (as the software renderer's surfaces). False when the sizes do not fit.
  bool ReadPixels(SDL_Surface* argb) const;
  int drawCalls() const { return drawCalls_; }

 private:
  struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    float solidU = -1, solidV = -1;  // an opaque white texel's centre, or none
  };
  static Texture* Gl(DeviceTexture* t) { return reinterpret_cast<Texture*>(t); }
  void Add(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count);

  const GlFunctions& gl_;
  std::string error_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint scaleAt_ = -1;
  Texture white_;  // the texture of plain triangles
  std::vector<SDL_Vertex> batch_;
  DeviceTexture* batchTexture_ = nullptr;
  Blend batchBlend_ = Blend::Alpha;
  bool batchOpaquePlain_ = false;  // the batch is plain triangles, all opaque
  int width_ = 0, height_ = 0;
  int drawCalls_ = 0;
  // The scissor box, top-left origin, while clipping.
  bool clipping_ = false;
  SDL_Rect clip_{};

  // The world (GlDeviceWorld.cpp).
  struct WorldMesh {
    const MeshData* data = nullptr;
    GLuint vao = 0, vbo = 0;
    int vertices = 0;
    bool closed = true;
  };
  struct WorldInstanceData {  // as the shader reads it
    float modelView[16];
    float color[4];
  };
  struct WorldDraw {
    const WorldMesh* mesh;  // nullptr: triangles of worldVertices_
    int first, count;       // instances or vertices
    DeviceTexture* texture;
    Blend blend;
    WorldDepth depth;
    bool mirrored;
  };
  void MakeWorld();
  void FreeWorld();
  // Draws one speck in each combination of state the world uses, before the first clear: a GL
  // that compiles its pipelines on first use (SwiftShader in the page, many phone drivers) does
  // so now rather than in the middle of a stage.
  void WarmWorld();
  const WorldMesh* MeshFor(const MeshData& data);
  // A program of `vertex` with the device's one fragment shader, its attributes bound to slots 0..
  // count-1 (a null name leaves its slot free); 0, with error() saying why, when it does not build.
  GLuint Program(const char* vertex, const char* const* attributes, int count, bool world);

  bool es_ = false;
  std::string worldError_;
  int depthBits_ = 0;
  GLuint meshProgram_ = 0, flatProgram_ = 0, flatVao_ = 0, flatVbo_ = 0, instanceVbo_ = 0;
  GLint meshProjectionAt_ = -1, meshLightAt_ = -1, flatProjectionAt_ = -1, flatNearAt_ = -1;
  std::deque<WorldMesh> worldMeshes_;  // (draws point at them)
  std::vector<WorldDraw> worldDraws_;
  std::vector<WorldInstanceData> worldInstances_;
  std::vector<WorldVertex> worldVertices_;
  WorldView worldView_;
  bool depthCleared_ = false;
  bool worldWarm_ = false;
};

}  // namespace cr
