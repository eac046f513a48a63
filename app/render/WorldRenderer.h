#pragma once
// Draws the 3D world of the loaded scenes through a camera on a drawing device. Owned by the frame
// renderer; main thread only, called between the game's Update and the end of the frame.
//
// What is drawn: MeshRenderer primitives (material colour and main texture, flat lighting),
// SpriteRenderer sprites, TextMesh labels, UI graphics that sit in the world rather than on a
// canvas (the runner's card and frame pictures: RawImage, Image, Text in their RectTransform's
// rectangle, in the object's XY plane), and the bursts of playing ParticleSystems. Animator flags
// move what they animate (AnimatorPose). The camera's own pose, roll included, is its transform's.
//
// One walk a frame gathers what is drawn (culled against the view): meshes with their pose and
// material, and pictures, labels and particles as polygons in camera space. Flat, wide things (the
// track, pads, lane marks: meshes much wider than high) are the ground, drawn first, larger ones
// before smaller ones, then farther ones first, each over the last. Pictures and labels sort as a
// whole, by their nearest corner, and come just before a surface at the same distance, so a gate's
// label shows on its panel and a card's frame over its picture (ties keep hierarchy order).
//
// Then one of two paths, by what the device can do:
// - a device with a depth buffer (DrawsWorld: GL) gets the meshes as they are, each copy with its
//   matrix, in runs of one mesh and texture: the ground in its order, then the opaque rest in any
//   order (the depth buffer sorts it), then everything translucent and every picture back to front;
// - otherwise (the software renderer, the reference) triangles are drawn back to front with no
//   depth buffer: every face is projected here, large faces are split where they come close to the
//   camera, so textures do not shear and sorting stays fair, triangles are clipped to the near
//   plane and to a guard band around the view, and the lot is sorted by distance.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <SDL.h>

#include "app/render/DrawDevice.h"
#include "engine/core/Math.h"

namespace cr {

class Camera;
class GameObject;
class MeshRenderer;
class TextCache;
struct TextRun;
class TextureCache;
struct MeshData;

struct WorldStats {
  int renderers = 0;  // mesh renderers, sprites, labels, pictures and particle systems drawn
  int culled = 0;     // ... left out because they were outside the view
  int triangles = 0;  // submitted
  int drawCalls = 0;  // the device's Triangles calls (or WorldMeshes and WorldTriangles calls)
  int meshes = 0;     // mesh copies handed to a device that draws the world itself
};

class WorldRenderer {
 public:
  WorldRenderer(DrawDevice& device, TextureCache& textures, TextCache& text);

  // Draws the world as `camera` sees it into a target of `width` x `height` pixels (the clear is
  // the caller's). Objects and the camera are read as they are now.
  void Draw(const Camera& camera, int width, int height);
  const WorldStats& stats() const { return stats_; }

  // Upper bound of triangles per frame; large faces stop being split once it is reached.
  static constexpr int kTriangleBudget = 30000;

 private:
  struct CamVert {
    Vector3 p;   // camera space
    Vector2 uv;  // texture coordinates, v up
  };
  struct MeshItem {
    const MeshData* data;
    Matrix4 modelView;
    Color color;  // the material's
    DeviceTexture* texture;
    float distance;  // of its centre from the eye
    bool opaque;
  };
  // A picture, label, particle or piece of confetti: a flat polygon in camera space.
  struct FlatItem {
    CamVert v[4];
    int count;
    SDL_Color color;
    DeviceTexture* texture;
    float key;  // the distance it sorts at: nearer than it is by `bias`
    float bias;
    bool picture;  // a picture or label (split like a face where the camera is close)
    bool opaque;
  };
  // What the walk found, in its order (ties in sorting keep it).
  struct Item {
    bool mesh;
    std::uint32_t index;  // into meshes_ or flats_
  };
  // Where something may cover the screen, in the view's tangent units (x / z, y / z).
  struct Area {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Area Everywhere() { return {-1e30f, -1e30f, 1e30f, 1e30f}; }
    bool Overlaps(const Area& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void Add(const Area& o) {
      x0 = std::min(x0, o.x0);
      y0 = std::min(y0, o.y0);
      x1 = std::max(x1, o.x1);
      y1 = std::max(y1, o.y1);
    }
  };
  // A draw of the translucent pass: one mesh and texture, or flat polygons of one texture.
  struct Run {
    bool mesh;
    const MeshData* data;
    DeviceTexture* texture;
    bool opaque;
    Area area;  // of everything in it
  };
  struct GroundMesh {
    std::uint32_t mesh;
    float distance;
    int bucket;
  };

  void Walk(const GameObject& go, const Matrix4& pose, bool posed);
  void AddMesh(const MeshRenderer& mesh, const Matrix4& world, bool ground, float area);
  void DrawFlatItems(const GameObject& go, const Matrix4& world);
  void DrawParticles(const GameObject& go, const Matrix4& world);
  // One piece of a confetti burst (a system whose object is named "Confetti..."), `t` seconds in.
  void DrawConfettiPiece(Vector3 originCam, Vector3 dirWorld, float speed, float size, float t, float life,
                         std::uint64_t s, int i);
  // A flat picture in the object's local XY plane, [x0, x1] x [y0, y1], uv v up.
  void EmitPicture(const Matrix4& world, float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1,
                   DeviceTexture* tex, Color tint, float sortBias = 0);
  // A text laid out in the atlas, its box's bottom-left at (`x0`, `y0`) in the object's XY plane,
  // `scale` world units a pixel of the layout.
  void EmitText(const Matrix4& world, const TextRun& run, float x0, float y0, float scale, Color color);
  void AddFlat(const CamVert* v, int n, SDL_Color color, DeviceTexture* tex, float key, float bias, bool picture);
  bool SphereVisible(Vector3 centre, float radius) const;

  // The device draws the world with its depth buffer.
  void SendToDevice();
  void SendMeshRuns(const std::vector<std::uint32_t>& list, WorldDepth depth);
  // A bound of where a mesh or a polygon in camera space shows; Everywhere() when it reaches the
  // near plane.
  Area ScreenArea(const MeshItem& mesh) const;
  Area ScreenArea(const CamVert* v, int n) const;

  // The software path: projected, clipped, split and sorted here.
  void Project();
  void ProjectMesh(const MeshItem& mesh, std::uint64_t group);
  void EmitQuad(const CamVert c[4], SDL_Color color, DeviceTexture* tex, std::uint64_t group, float fixedKey, int depth,
                bool textured);
  void EmitPolygon(const CamVert* v, int n, SDL_Color color, DeviceTexture* tex, std::uint64_t group, float fixedKey);
  void Submit();

  DrawDevice& device_;
  TextureCache& textures_;
  TextCache& text_;
  WorldStats stats_;

  // This frame's view.
  Matrix4 view_{1.0f};
  Vector3 lightCam_{0, 1, 0};
  float tanHalfY_ = 0.5f, tanHalfX_ = 0.5f;
  float nearZ_ = 0.3f, farZ_ = 1000;
  float halfW_ = 360, halfH_ = 640;
  double now_ = 0;

  // This frame's world.
  std::vector<MeshItem> meshes_;
  std::vector<FlatItem> flats_;
  std::vector<Item> items_;  // everything but the ground, in walk order
  std::vector<GroundMesh> ground_;

  // The device path's runs.
  std::vector<std::uint32_t> list_;
  std::vector<std::pair<float, std::uint32_t>> byDistance_;  // (key, index into items_)
  std::vector<Run> runs_;
  std::vector<std::uint32_t> runOf_;     // each of byDistance_'s run
  std::vector<std::uint32_t> runStart_;  // where each run's items start in runItems_
  std::vector<std::uint32_t> runFill_;
  std::vector<std::uint32_t> runItems_;  // indices into items_, by run
  std::vector<WorldInstance> instances_;
  std::vector<WorldVertex> worldVertices_;

  // The software path's triangles.
  std::vector<SDL_Vertex> vertices_;  // three per triangle
  std::vector<DeviceTexture*> triangleTexture_;
  std::vector<std::uint64_t> keys_;  // sort key (high 32 bits) and triangle index (low 32)
  std::vector<SDL_Vertex> batch_;
};

}  // namespace cr
