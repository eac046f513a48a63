#pragma once
// Geometry of the engine's built-in primitive meshes, in the form the world renderer wants: flat
// faces as quads (so large faces can be subdivided where the camera is close) and curved surfaces
// as small triangles. Every primitive fits the unit cube centred on the origin:
//   Cube      1 x 1 x 1, six quads, each face's texture upright seen from outside;
//   Quad      1 x 1 in the XY plane, normal +Z, texture u along +X, v along +Y;
//   Plane     1 x 1 in the XZ plane, normal +Y, texture u along +X, v along +Z;
//   Sphere    diameter 1;
//   Cylinder  diameter 1, height 1 along Y;
//   Capsule   diameter 0.5, height 1 along Y (a cylinder with round ends).
// The data is built once, on first use, and never changes.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace cr {

struct MeshVertex {
  Vector3 position;
  Vector2 uv;
};

// Corners in order around the face; the normal points to the side that is drawn.
struct MeshQuad {
  MeshVertex corner[4];
  Vector3 normal;
};

struct MeshTriangle {
  MeshVertex corner[3];
  Vector3 normal;
};

struct MeshData {
  std::vector<MeshQuad> quads;
  std::vector<MeshTriangle> triangles;
  // Closed solids hide their inner side: faces turned away from the camera are skipped.
  bool closed = true;
  float boundingRadius = 0.5f;  // around the origin
  Vector3 halfExtents{0.5f};    // of a box around the origin that holds every corner
};

class MeshLibrary {
 public:
  static const MeshData& Get(PrimitiveMesh mesh);
};

}  // namespace cr
