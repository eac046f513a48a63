#pragma once
// Draws the 3D world of the loaded scenes through a camera on a drawing device, with a perspective
// projection of our own and the device's triangles. Owned by the frame renderer;
// main thread only, called between the game's Update and the end of the frame.
//
// What is drawn: MeshRenderer primitives (material colour and main texture, flat lighting),
// SpriteRenderer sprites, TextMesh labels, UI graphics that sit in the world rather than on a
// canvas (the runner's card and frame pictures: RawImage, Image, Text in their RectTransform's
// rectangle, in the object's XY plane), and the bursts of playing ParticleSystems. Animator flags
// move what they animate (AnimatorPose). The camera's own pose, roll included, is its transform's.
//
// There is no depth buffer: triangles are drawn back to front. Flat, wide things (the track, pads,
// lane marks: meshes much wider than high) are drawn first, larger ones before smaller ones; then
// everything else by distance from the camera. Pictures and labels sort as a whole, by their nearest
// corner, and come just before a surface at the same distance, so a gate's label shows on its panel
// and a card's frame over its picture (ties keep hierarchy order). Large faces are split where they come close to
// the camera, so textures do not shear and sorting stays fair; triangles are clipped to the near
// plane and to a guard band around the view.
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "app/render/DrawDevice.h"
#include "engine/core/Math.h"

namespace cr {

class Camera;
class GameObject;
class MeshRenderer;
class TextCache;
class TextureCache;
struct MeshData;

struct WorldStats {
  int renderers = 0;  // mesh renderers, sprites, labels, pictures and particle systems drawn
  int culled = 0;     // ... left out because they were outside the view
  int triangles = 0;  // submitted
  int drawCalls = 0;  // the device's Triangles calls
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
  struct GroundMesh {
    const MeshRenderer* mesh;
    Matrix4 world;
    float distance;
    int bucket;
  };

  void Walk(const GameObject& go, const Matrix4& pose, bool posed);
  void DrawMesh(const MeshRenderer& mesh, const Matrix4& world, std::uint64_t group);
  void DrawFlatItems(const GameObject& go, const Matrix4& world);
  void DrawParticles(const GameObject& go, const Matrix4& world);
  // One piece of a confetti burst (a system whose object is named "Confetti..."), `t` seconds in.
  void DrawConfettiPiece(Vector3 originCam, Vector3 dirWorld, float speed, float size, float t, float life,
                         std::uint64_t s, int i);

  bool SphereVisible(Vector3 centre, float radius) const;
  void EmitQuad(const CamVert c[4], SDL_Color color, DeviceTexture* tex, std::uint64_t group, float fixedKey, int depth,
                bool textured);
  void EmitPolygon(const CamVert* v, int n, SDL_Color color, DeviceTexture* tex, std::uint64_t group, float fixedKey);
  // A flat picture in the object's local XY plane, [x0, x1] x [y0, y1], uv v up.
  void EmitPicture(const Matrix4& world, float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1,
                   DeviceTexture* tex, Color tint, float sortBias = 0);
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

  std::vector<GroundMesh> ground_;
  std::vector<SDL_Vertex> vertices_;  // three per triangle
  std::vector<DeviceTexture*> triangleTexture_;
  std::vector<std::uint64_t> keys_;  // sort key (high 32 bits) and triangle index (low 32)
  std::vector<SDL_Vertex> batch_;
};

}  // namespace cr
