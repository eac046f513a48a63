/*
 * Builds six primitive shapes around the origin and hands them out by PrimitiveMesh value. The
 * flat-sided ones are made of quads by Face; the round ones are profiles that Revolve turns around
 * the Y axis into triangles. Each builder sets a bounding radius, and Bounded then measures the
 * half extents from the finished corners. Get does all this once and afterwards only looks up.
 */
#include "app/render/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace cr {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// `right` and `up` are half edges, so the face is twice as long as each: {0.5, 0, 0} gives a width
// of 1. They must not be parallel or zero, or the normal cannot be normalised.
MeshQuad Face(Vector3 centre, Vector3 right, Vector3 up) {
  // Seen from outside, `right` runs left to right and `up` bottom to top.
  MeshQuad q;
  q.corner[0] = {centre - right - up, {0, 0}};
  q.corner[1] = {centre + right - up, {1, 0}};
  q.corner[2] = {centre + right + up, {1, 1}};
  q.corner[3] = {centre - right + up, {0, 1}};
  q.normal = glm::normalize(glm::cross(up, right));
  return q;
}

MeshData Cube() {
  MeshData m;
  const float h = 0.5f;
  // Left-handed world (+Z forward): cross(up, right) gives the outward normal.
  m.quads.push_back(Face({0, 0, -h}, {h, 0, 0}, {0, h, 0}));   // front, facing -Z
  m.quads.push_back(Face({0, 0, h}, {-h, 0, 0}, {0, h, 0}));   // back, facing +Z
  m.quads.push_back(Face({h, 0, 0}, {0, 0, h}, {0, h, 0}));    // right, facing +X
  m.quads.push_back(Face({-h, 0, 0}, {0, 0, -h}, {0, h, 0}));  // left, facing -X
  m.quads.push_back(Face({0, h, 0}, {h, 0, 0}, {0, 0, h}));    // top, facing +Y
  m.quads.push_back(Face({0, -h, 0}, {h, 0, 0}, {0, 0, -h}));  // bottom, facing -Y
  // The distance from the centre to a corner, about 0.866 for a cube of side 1.
  m.boundingRadius = std::sqrt(3.0f) * h;
  return m;
}

MeshData Quad() {
  MeshData m;
  m.quads.push_back(Face({0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}));
  // Texture runs along +X whichever side is seen; the face is drawn from both sides.
  for (auto& c : m.quads[0].corner) c.uv.x = 1 - c.uv.x;
  m.quads[0].normal = {0, 0, 1};
  m.closed = false;
  m.boundingRadius = std::sqrt(0.5f);
  return m;
}

MeshData Plane() {
  MeshData m;
  m.quads.push_back(Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}));
  m.quads[0].normal = {0, 1, 0};
  m.closed = false;
  m.boundingRadius = std::sqrt(0.5f);
  return m;
}

// A surface of revolution around Y from a profile of (radius, height) points, bottom to top.
MeshData Revolve(const std::vector<Vector2>& profile, int segments, bool capEnds) {
  MeshData m;
  // Segment 0 lies on +Z and a quarter turn on +X. Segment `segments` lands on segment 0 again but
  // with u = 1 instead of 0, so the last strip does not run the texture backwards. The profile
  // needs at least two points, since v divides by its size less one.
  auto point = [&](int ring, int seg) {
    const float a = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    const Vector2 p = profile[static_cast<std::size_t>(ring)];
    return MeshVertex{{p.x * std::sin(a), p.y, p.x * std::cos(a)},
                      {static_cast<float>(seg) / static_cast<float>(segments),
                       static_cast<float>(ring) / static_cast<float>(profile.size() - 1)}};
  };
  auto addTriangle = [&](MeshVertex a, MeshVertex b, MeshVertex c) {
    const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle with next to no area has no usable direction to normalise, so it is left out.
    if (glm::length(n) < 1e-9f) return;
    // Outward: away from the axis point at this height.
    Vector3 centroid = (a.position + b.position + c.position) / 3.0f;
    Vector3 out = glm::normalize(n);
    Vector3 radial = centroid - Vector3(0, centroid.y, 0);
    // A centroid on the axis has no sideways direction, so up or down from the origin stands in
    // for it.
    if (glm::length(radial) < 1e-6f) radial = Vector3(0, centroid.y, 0);
    // Swapping two corners turns the winding round, which keeps cross(b - a, c - a) on the same
    // side as the stored normal.
    if (glm::dot(out, radial) < 0) {
      std::swap(b, c);
      out = -out;
    }
    m.triangles.push_back({{a, b, c}, out});
  };
  for (int r = 0; r + 1 < static_cast<int>(profile.size()); ++r) {
    for (int s = 0; s < segments; ++s) {
      const MeshVertex a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      addTriangle(a, b, c);
      addTriangle(a, c, d);
    }
  }
  if (capEnds) {
    // Each end is a fan around a point on the axis, with its corners ordered to match a normal
    // straight down or up.
    for (int end = 0; end < 2; ++end) {
      const int ring = end == 0 ? 0 : static_cast<int>(profile.size()) - 1;
      const float y = profile[static_cast<std::size_t>(ring)].y;
      const Vector3 n(0, end == 0 ? -1.0f : 1.0f, 0);
      for (int s = 0; s < segments; ++s) {
        MeshVertex a{{0, y, 0}, {0.5f, 0.5f}}, b = point(ring, s), c = point(ring, s + 1);
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), n) < 0) std::swap(b, c);
        m.triangles.push_back({{a, b, c}, n});
      }
    }
  }
  float radius = 0;
  // Turning around Y keeps a point's distance from the origin, so the profile alone gives the
  // radius: about 0.707 for the cylinder's (0.5, 0.5).
  for (const Vector2& p : profile) radius = std::max(radius, std::sqrt(p.x * p.x + p.y * p.y));
  m.boundingRadius = radius;
  return m;
}

MeshData Sphere() {
  std::vector<Vector2> profile;
  const int rings = 8;
  for (int i = 0; i <= rings; ++i) {
    const float a = -kPi / 2 + kPi * static_cast<float>(i) / rings;
    profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
  }
  // The profile starts and ends on the axis, so there is no opening to cap.
  return Revolve(profile, 14, false);
}

MeshData Cylinder() { return Revolve({{0.5f, -0.5f}, {0.5f, 0.5f}}, 16, true); }

MeshData Capsule() {
  std::vector<Vector2> profile;
  const float r = 0.25f, half = 0.25f;  // straight part from -0.25 to 0.25, caps to +-0.5
  for (int i = 0; i <= 3; ++i) {
    const float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / 3;
    profile.push_back({r * std::cos(a), -half + r * std::sin(a)});
  }
  // The lower arc ends at (0.25, -0.25) and this one starts at (0.25, 0.25); the strip Revolve
  // makes between those two points is the straight side.
  for (int i = 0; i <= 3; ++i) {
    const float a = kPi / 2 * static_cast<float>(i) / 3;
    profile.push_back({r * std::cos(a), half + r * std::sin(a)});
  }
  return Revolve(profile, 12, false);
}

// Takes the largest absolute coordinate on each axis, which describes a box centred on the origin.
// A flat mesh gets 0 across its thickness: the quad's result is (0.5, 0.5, 0).
MeshData Bounded(MeshData m) {
  m.halfExtents = Vector3(0);
  auto hold = [&m](const Vector3& p) { m.halfExtents = glm::max(m.halfExtents, glm::abs(p)); };
  for (const MeshQuad& q : m.quads)
    for (const auto& c : q.corner) hold(c.position);
  for (const MeshTriangle& t : m.triangles)
    for (const auto& c : t.corner) hold(c.position);
  return m;
}

}  // namespace

const MeshData& MeshLibrary::Get(PrimitiveMesh mesh) {
  // Built on the first call and kept until the program ends, so returned references stay valid.
  // The order here must follow the values of PrimitiveMesh, which index it directly; a value
  // outside the array gets the cube.
  static const std::array<MeshData, 6> meshes = {Bounded(Cube()),   Bounded(Quad()),     Bounded(Plane()),
                                                 Bounded(Sphere()), Bounded(Cylinder()), Bounded(Capsule())};
  const auto i = static_cast<std::size_t>(mesh);
  return meshes[i < meshes.size() ? i : 0];
}

}  // namespace cr
