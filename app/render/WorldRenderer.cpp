/*
 * Draws the scene as a camera sees it, in two stages. Walk goes down the object trees and gathers
 * meshes, pictures, labels and particles in camera space (eye at the origin, looking along +z)
 * into meshes_ and flats_, while items_ and ground_ hold indices into them. Draw then takes one of
 * two ways: SendToDevice passes runs of instances and triangles to a device that draws the world
 * itself, or Project splits, clips and projects the triangles and Submit paints them from back to
 * front. Both ways need the view values that Draw sets before walking.
 */
#include "app/render/WorldRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/AnimatorPose.h"
#include "app/render/MeshLibrary.h"
#include "app/render/TextCache.h"
#include "app/render/TextureCache.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cr {

namespace {

// Each level halves a quad, so one quad becomes at most 2^12 = 4096 pieces.
constexpr int kMaxSplitDepth = 12;
constexpr float kGuard = 2.0f;         // clip band around the view, in view widths
constexpr float kPictureBias = 0.5f;   // world units a picture or label sorts ahead of a surface
constexpr float kParticleBias = 0.2f;  // ... and a particle
constexpr int kMeshTextSize = 64;      // raster size of world text, pixels per line, when not chosen by size
// The layer is the highest part of a triangle's sort key, so the software path paints ground
// before objects whatever their distances.
constexpr int kLayerGround = 0, kLayerObjects = 1;
constexpr std::size_t kRunLookBack = 16;  // runs a translucent item looks back over for one of its kind
const Vector3 kLightDirection = glm::normalize(Vector3(-0.35f, 0.85f, -0.45f));  // towards the light

SDL_Color Shade(Color c, float light, float alpha = 1) {
  return SDL_Color{math::ToByte(c.r * light), math::ToByte(c.g * light), math::ToByte(c.b * light),
                   math::ToByte(c.a * alpha)};
}

// The SplitMix64 step. Neighbouring inputs give unrelated outputs, which lets DrawParticles seed
// its particles with seed + i.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
// Takes the top 24 bits, which a float holds exactly, so the result is in [0, 1) and never 1.
// Callers count on that: a cast of the result times 3 is at most 2. Each call advances the state,
// so the order of calls decides how a particle looks.
float UnitRandom(std::uint64_t& state) {
  state = Mix(state);
  return static_cast<float>(state >> 40) / static_cast<float>(1ULL << 24);
}

float MaxScale(const Matrix4& m) {
  return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

// Half extents of a primitive's local box.
Vector3 LocalHalfExtents(PrimitiveMesh mesh) {
  // Quads stand in the XY plane and planes lie in XZ, so each has one extent of 0; Walk uses these
  // to tell flat ground pieces from the rest.
  switch (mesh) {
    case PrimitiveMesh::Quad: return {0.5f, 0.5f, 0};
    case PrimitiveMesh::Plane: return {0.5f, 0, 0.5f};
    case PrimitiveMesh::Capsule: return {0.25f, 0.5f, 0.25f};
    default: return {0.5f, 0.5f, 0.5f};
  }
}

// `needle` in lower case.
bool ContainsNoCase(std::string_view text, std::string_view needle) {
  // The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can be.
  const auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
}

const Color kConfetti[] = {{1, 0.25f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1},
                           {0.45f, 1, 0.4f, 1}, {0.9f, 0.4f, 1, 1},  {1, 0.6f, 0.2f, 1}};

}  // namespace

// Keeps references, so the device and both caches must outlive the renderer.
WorldRenderer::WorldRenderer(DrawDevice& device, TextureCache& textures, TextCache& text)
    : device_(device), textures_(textures), text_(text) {}

void WorldRenderer::Draw(const Camera& camera, int width, int height) {
  stats_ = WorldStats{};
  meshes_.clear();
  flats_.clear();
  items_.clear();
  ground_.clear();

  const Transform& ct = camera.transform();
  // Built from rotation and position alone, so a scale on the camera's transform does not distort
  // the view.
  view_ = glm::mat4_cast(glm::inverse(ct.rotation())) * glm::translate(Matrix4(1.0f), -ct.position());
  // w = 0 leaves out the translation: the light is a direction, and only the camera's rotation may
  // change it.
  lightCam_ = glm::normalize(Vector3(view_ * Vector4(kLightDirection, 0)));
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  // The clamp keeps the angle away from 0 and 180 degrees, where the tangent would be 0 or run off
  // to infinity; later steps divide by it.
  tanHalfY_ = std::tan(glm::radians(math::Clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
  tanHalfX_ = tanHalfY_ * aspect;
  // Depth is a divisor in the projection, so near must stay above 0, and far must stay beyond near
  // because the device's matrix divides by their difference.
  nearZ_ = std::max(0.01f, camera.nearClipPlane);
  farZ_ = std::max(nearZ_ + 1, camera.farClipPlane);
  halfW_ = static_cast<float>(width) * 0.5f;
  halfH_ = static_cast<float>(height) * 0.5f;
  now_ = Time::time;

  Engine& engine = Engine::Get();
  // Both scenes go into the same lists, so their objects sort against each other as if they were
  // one scene.
  for (Scene* scene : {&engine.activeScene(), &engine.keptScene()})
    for (const GameObject* root : scene->roots()) Walk(*root, Matrix4(1.0f), false);

  // The ground: larger pieces first, then farther ones first.
  std::stable_sort(ground_.begin(), ground_.end(), [](const GroundMesh& a, const GroundMesh& b) {
    // Large pieces lie under small ones, such as a floor under a marking, and distance alone would
    // not order them reliably. Buckets are powers of two of the area, so pieces of similar size
    // still go by distance.
    if (a.bucket != b.bucket) return a.bucket > b.bucket;
    return a.distance > b.distance;
  });
  if (device_.DrawsWorld())
    SendToDevice();
  else
    Project();
}

// `pose` is the animators' offset gathered from the ancestors, applied in world space on the left
// of an object's own matrix. `posed` tells whether it differs from the identity, so that trees
// without such an offset skip the product. Returning early for an inactive object or a canvas
// leaves out its whole subtree.
void WorldRenderer::Walk(const GameObject& go, const Matrix4& pose, bool posed) {
  if (!go.activeInHierarchy()) return;
  // Screen-space UI is the UI renderer's.
  if (go.GetComponent<Canvas>()) return;

  Matrix4 p = pose;
  bool isPosed = posed;
  if (const Animator* a = go.GetComponent<Animator>()) {
    const Matrix4 offset = AnimatorPose::WorldOffset(*a, go.transform(), now_);
    if (offset != Matrix4(1.0f)) {
      // Only p is changed, so the offset reaches this object and, through the recursion below, its
      // descendants, but not its siblings.
      p = p * offset;
      isPosed = true;
    }
  }
  const Matrix4 world = isPosed ? p * go.transform().localToWorld() : go.transform().localToWorld();

  // DrawFlatItems goes through all flat components of the object itself, so a second call would
  // draw them twice.
  bool flatDone = false;
  for (const auto& c : go.components()) {
    if (!c->enabled()) continue;
    if (const auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
      // Half extents of the box along the world axes. A quad laid flat and scaled 10 x 4 gives ext
      // (5, 0, 2): its height is within 15% of the larger side and that side is at least 0.5, so
      // it counts as ground, with a footprint of 4 * 5 * 2 = 40. An upright wall fails the height
      // test.
      const Vector3 he = LocalHalfExtents(mr->mesh);
      Vector3 ext(0);
      for (int axis = 0; axis < 3; ++axis)
        for (int j = 0; j < 3; ++j) ext[axis] += std::abs(world[j][axis]) * he[j];
      const float across = std::max(ext.x, ext.z);
      AddMesh(*mr, world, ext.y <= 0.15f * across && across >= 0.5f, 4 * ext.x * ext.z);
    } else if (dynamic_cast<const ParticleSystem*>(c.get())) {
      DrawParticles(go, world);
    } else if (!flatDone && (dynamic_cast<const SpriteRenderer*>(c.get()) || dynamic_cast<const TextMesh*>(c.get()) ||
                             dynamic_cast<const Graphic*>(c.get()))) {
      DrawFlatItems(go, world);
      flatDone = true;
    }
  }
  for (const Transform* child : go.transform().children()) Walk(child->gameObject(), p, isPosed);
}

void WorldRenderer::AddMesh(const MeshRenderer& mr, const Matrix4& world, bool ground, float area) {
  const MeshData& md = MeshLibrary::Get(mr.mesh);
  const Matrix4 mv = view_ * world;
  // The sphere sits at the object's origin and grows with its longest axis, so an uneven scale is
  // covered by the largest one.
  if (!SphereVisible(Vector3(mv[3]), md.boundingRadius * MaxScale(world))) {
    ++stats_.culled;
    return;
  }
  ++stats_.renderers;
  const Material* mat = mr.sharedMaterial.get();
  MeshItem m{&md,
             mv,
             mat ? mat->color : Color{},
             mat ? textures_.Get(mat->mainTexture) : nullptr,
             glm::length(Vector3(mv[3])),
             false};
  // Decides both the blending and the pass: SendToDevice draws opaque meshes in any order and the
  // others sorted by distance.
  m.opaque = math::ToByte(m.color.a) == 255 && (!m.texture || textures_.IsOpaque(m.texture));
  // Indices are kept rather than pointers because meshes_ can move its elements as it grows.
  const auto index = static_cast<std::uint32_t>(meshes_.size());
  meshes_.push_back(m);
  // A mesh goes into ground_ or items_, never both. The bucket is the whole part of log2 of the
  // area, so 40 falls in bucket 5 and 64 in bucket 6; the lower bound keeps log2 away from 0.
  if (ground)
    ground_.push_back({index, m.distance, static_cast<int>(std::floor(std::log2(std::max(area, 1e-3f))))});
  else
    items_.push_back({true, index});
}

// Takes a centre in camera space. nx and ny turn the offsets from the slanted side planes into
// true distances that can be compared with r. With tanHalfX_ 1 and a centre at x 12, z 10, the
// distance is 2 * 0.707 = 1.41, so a radius of 1 is outside and a radius of 2 may still show.
bool WorldRenderer::SphereVisible(Vector3 c, float r) const {
  if (c.z + r < nearZ_ || c.z - r > farZ_) return false;
  const float nx = 1 / std::sqrt(1 + tanHalfX_ * tanHalfX_), ny = 1 / std::sqrt(1 + tanHalfY_ * tanHalfY_);
  if ((c.x - tanHalfX_ * c.z) * nx > r || (-c.x - tanHalfX_ * c.z) * nx > r) return false;
  if ((c.y - tanHalfY_ * c.z) * ny > r || (-c.y - tanHalfY_ * c.z) * ny > r) return false;
  return true;
}

void WorldRenderer::ProjectMesh(const MeshItem& m, std::uint64_t group) {
  const MeshData& md = *m.data;
  const Matrix4& mv = m.modelView;
  const Color base = m.color;
  DeviceTexture* tex = m.texture;
  // A mirroring scale reverses the corners' winding and with it the cross product; this sign turns
  // the normal back outwards.
  const float handed = glm::determinant(glm::mat3(mv)) < 0 ? -1.0f : 1.0f;

  auto lit = [&](Vector3 n, Vector3 centroid, bool& skip) {
    skip = false;
    // With the eye at the origin, the centroid is also the direction of sight to the face. A back
    // face of a closed mesh is hidden by its front and is dropped, while an open one is seen from
    // behind and lit with its normal reversed.
    if (glm::dot(n, centroid) > 0) {  // turned away from the eye at the origin
      if (md.closed) {
        skip = true;
        return 0.0f;
      }
      n = -n;
    }
    // Brightness runs from 0.55, side-on or turned away from the light, up to 1 when facing it.
    return 0.55f + 0.45f * std::max(0.0f, glm::dot(n, lightCam_));
  };

  for (const MeshQuad& q : md.quads) {
    CamVert c[4];
    for (int i = 0; i < 4; ++i) c[i] = {Vector3(mv * Vector4(q.corner[i].position, 1)), q.corner[i].uv};
    // Quad corners are wound the opposite way to triangle corners, hence the minus that the
    // triangle loop below does not have.
    Vector3 n = -glm::cross(c[1].p - c[0].p, c[3].p - c[0].p) * handed;
    const float len = glm::length(n);
    // A collapsed face has no direction, and dividing by its length would give a useless normal.
    if (len < 1e-12f) continue;
    bool skip = false;
    const float light = lit(n / len, (c[0].p + c[1].p + c[2].p + c[3].p) * 0.25f, skip);
    if (skip) continue;
    // A fixed key of -1 asks for a key per triangle from its own centroid, so the pieces of a
    // large quad sort separately.
    EmitQuad(c, Shade(base, light), tex, group, -1, 0, tex != nullptr);
  }
  for (const MeshTriangle& t : md.triangles) {
    CamVert c[3];
    for (int i = 0; i < 3; ++i) c[i] = {Vector3(mv * Vector4(t.corner[i].position, 1)), t.corner[i].uv};
    Vector3 n = glm::cross(c[1].p - c[0].p, c[2].p - c[0].p) * handed;
    const float len = glm::length(n);
    if (len < 1e-12f) continue;
    bool skip = false;
    const float light = lit(n / len, (c[0].p + c[1].p + c[2].p) / 3.0f, skip);
    if (skip) continue;
    EmitPolygon(c, 3, Shade(base, light), tex, group, -1);
  }
}

void WorldRenderer::EmitPicture(const Matrix4& world, float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1,
                                DeviceTexture* tex, Color tint, float sortBias) {
  const Matrix4 mv = view_ * world;
  CamVert c[4] = {{Vector3(mv * Vector4(x0, y0, 0, 1)), {uv0.x, uv0.y}},
                  {Vector3(mv * Vector4(x1, y0, 0, 1)), {uv1.x, uv0.y}},
                  {Vector3(mv * Vector4(x1, y1, 0, 1)), {uv1.x, uv1.y}},
                  {Vector3(mv * Vector4(x0, y1, 0, 1)), {uv0.x, uv1.y}}};
  const Vector3 centre = (c[0].p + c[1].p + c[2].p + c[3].p) * 0.25f;
  // Half the sum of both diagonals is at least the distance from the centre to a corner, so
  // nothing visible is culled.
  const float radius = glm::length(c[2].p - c[0].p) * 0.5f + glm::length(c[3].p - c[1].p) * 0.5f;
  if (!SphereVisible(centre, radius)) {
    ++stats_.culled;
    return;
  }
  ++stats_.renderers;
  // Keyed by its nearest corner: a label on a panel seen at a slant comes after every part of the
  // panel it covers, not only the parts behind its centre.
  float nearest = glm::length(c[0].p);
  for (int i = 1; i < 4; ++i) nearest = std::min(nearest, glm::length(c[i].p));
  // The same lead is given twice: taken off the sorting key, and passed as a bias to the device.
  // At sorting order 10, sortBias is 0.1, so a picture 8 away gets key 7.4 and bias 0.6.
  const float bias = std::max(0.0f, kPictureBias + sortBias);
  // The key must not drop below 0, because EmitPolygon reads a negative key as a request to work
  // out its own.
  AddFlat(c, 4, Shade(tint, 1), tex, std::max(0.0f, nearest - kPictureBias - sortBias), bias, true);
}

void WorldRenderer::EmitText(const Matrix4& world, const TextRun& run, float x0, float y0, float scale, Color color) {
  // The text's box, [x0, x0 + width] x [y0, y0 + height] in the object's XY plane, culls and sorts
  // as one picture; its glyphs are drawn from the atlas in that plane, each at the box's key.
  const Matrix4 mv = view_ * world;
  // The matrix columns are the object's origin and its X and Y axes in camera space, so at()
  // places a glyph corner without a full matrix product.
  const Vector3 origin(mv[3]), ex(mv[0]), ey(mv[1]);
  auto at = [&](float x, float y) { return origin + ex * x + ey * y; };
  const float x1 = x0 + static_cast<float>(run.width) * scale, y1 = y0 + static_cast<float>(run.height) * scale;
  const Vector3 box[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
  const Vector3 centre = (box[0] + box[1] + box[2] + box[3]) * 0.25f;
  const float radius = glm::length(box[2] - box[0]) * 0.5f + glm::length(box[3] - box[1]) * 0.5f;
  if (!SphereVisible(centre, radius)) {
    ++stats_.culled;
    return;
  }
  ++stats_.renderers;
  float nearest = glm::length(box[0]);
  for (int i = 1; i < 4; ++i) nearest = std::min(nearest, glm::length(box[i]));
  // Shared by the whole label: with equal keys the glyphs stay in the order they were added, and
  // no part of the text sorts behind the surface it lies on.
  const float key = std::max(0.0f, nearest - kPictureBias);
  const SDL_Color shade = Shade(color, 1);
  const float texel = 1.0f / static_cast<float>(text_.atlas().pageSize());
  for (const TextRun::Quad& q : run.quads) {
    DeviceTexture* page = text_.atlas().page(q.page);
    if (!page) continue;
    const float gx0 = x0 + static_cast<float>(q.x) * scale, gx1 = x0 + static_cast<float>(q.x + q.width) * scale;
    // Glyph positions count down from the top of the text while the object's Y goes up, so they
    // are taken off y1.
    const float gy1 = y1 - static_cast<float>(q.y) * scale, gy0 = y1 - static_cast<float>(q.y + q.height) * scale;
    const float u0 = static_cast<float>(q.u) * texel, u1 = static_cast<float>(q.u + q.width) * texel;
    // v is flipped here because CamVert has v going up; both output paths flip it back with 1 - v.
    const float vTop = 1 - static_cast<float>(q.v) * texel, vBottom = 1 - static_cast<float>(q.v + q.height) * texel;
    const CamVert c[4] = {{at(gx0, gy0), {u0, vBottom}},
                          {at(gx1, gy0), {u1, vBottom}},
                          {at(gx1, gy1), {u1, vTop}},
                          {at(gx0, gy1), {u0, vTop}}};
    AddFlat(c, 4, shade, page, key, kPictureBias, true);
  }
}

// Stores a ready polygon in camera space; callers pass 3 or 4 corners.
void WorldRenderer::AddFlat(const CamVert* v, int n, SDL_Color color, DeviceTexture* tex, float key, float bias,
                            bool picture) {
  FlatItem f{};
  for (int i = 0; i < n; ++i) f.v[i] = v[i];
  f.count = n;
  f.color = color;
  f.texture = tex;
  f.key = key;
  f.bias = bias;
  f.picture = picture;
  f.opaque = color.a == 255 && (!tex || textures_.IsOpaque(tex));
  // The index is taken before the push below, when the size of flats_ is still the new item's
  // position.
  items_.push_back({false, static_cast<std::uint32_t>(flats_.size())});
  flats_.push_back(f);
}

void WorldRenderer::DrawFlatItems(const GameObject& go, const Matrix4& world) {
  for (const auto& comp : go.components()) {
    if (!comp->enabled()) continue;
    if (const auto* sr = dynamic_cast<const SpriteRenderer*>(comp.get())) {
      const Sprite* s = sr->sprite.get();
      if (!s || !s->texture || s->rect.width <= 0 || s->rect.height <= 0) continue;
      // 200 sprite pixels at 100 per unit are 2 units wide, and a pivot of 0.5 places them from -1
      // to 1.
      const float ppu = s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100;
      const float w = s->rect.width / ppu, h = s->rect.height / ppu;
      const float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
      Vector2 uv0(s->rect.x / tw, s->rect.y / th),
          uv1((s->rect.x + s->rect.width) / tw, (s->rect.y + s->rect.height) / th);
      // Flipping swaps the texture coordinates and leaves the corners alone, so the sprite stays
      // in place around its pivot.
      if (sr->flipX) std::swap(uv0.x, uv1.x);
      if (sr->flipY) std::swap(uv0.y, uv1.y);
      EmitPicture(world, -s->pivot.x * w, -s->pivot.y * h, (1 - s->pivot.x) * w, (1 - s->pivot.y) * h, uv0, uv1,
                  textures_.Get(s->texture), sr->color, 0.01f * static_cast<float>(sr->sortingOrder));
    } else if (const auto* tm = dynamic_cast<const TextMesh*>(comp.get())) {
      // Rasterised near the size it shows at, in steps, so an approaching gate's label stays sharp
      // without being drawn anew every frame.
      int px = tm->fontSize;
      if (px <= 0) {
        // Height of a line on screen in pixels. With characterSize 1, scale 1, z 10, halfH_ 540
        // and a half-angle tangent of 0.577 it is about 94, so the text is rasterised at 128. A
        // label at or behind the near plane gets 0 and thus the smallest step, 32.
        const float z = Vector4(view_ * world[3]).z;
        const float onScreen = z > nearZ_ ? tm->characterSize * MaxScale(world) / z * halfH_ / tanHalfY_ : 0;
        px = onScreen <= 32 ? 32 : onScreen <= 64 ? 64 : onScreen <= 128 ? 128 : 256;
      }
      const float fx = AnchorX(tm->anchor), fy = AnchorY(tm->anchor);
      const TextAlign align = fx < 0.25f ? TextAlign::Left : fx > 0.75f ? TextAlign::Right : TextAlign::Center;
      const TextRun* run = text_.Layout(tm->text, px, false, 0, align);
      if (!run || run->lineHeight <= 0) continue;
      // World units per raster pixel. Dividing by the run's own line height keeps the label's size
      // the same when px moves to another step.
      const float k = tm->characterSize / static_cast<float>(run->lineHeight);
      const float w = static_cast<float>(run->width) * k, h = static_cast<float>(run->height) * k;
      EmitText(world, *run, -fx * w, -fy * h, k, tm->color);
    } else if (const auto* g = dynamic_cast<const Graphic*>(comp.get())) {
      const RectTransform* rt = go.GetComponent<RectTransform>();
      // A graphic without a RectTransform gets a unit square around the object's origin.
      const Rect r = rt ? rt->rect() : Rect{-0.5f, -0.5f, 1, 1};
      Color tint = g->color;
      tint.a = g->drawAlpha();
      if (tint.a <= 0) continue;
      if (const auto* ri = dynamic_cast<const RawImage*>(g)) {
        const Rect uv = ri->uvRect;
        EmitPicture(world, r.x, r.y, r.x + r.width, r.y + r.height, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                    textures_.Get(ri->texture), tint);
      } else if (const auto* im = dynamic_cast<const Image*>(g)) {
        const Sprite* s = im->sprite.get();
        Vector2 uv0(0, 0), uv1(1, 1);
        // Stays null without a sprite texture, and the rectangle is then drawn in the tint alone.
        DeviceTexture* tex = nullptr;
        if (s && s->texture) {
          const float tw = static_cast<float>(s->texture->width), th = static_cast<float>(s->texture->height);
          uv0 = {s->rect.x / tw, s->rect.y / th};
          uv1 = {(s->rect.x + s->rect.width) / tw, (s->rect.y + s->rect.height) / th};
          tex = textures_.Get(s->texture);
        }
        EmitPicture(world, r.x, r.y, r.x + r.width, r.y + r.height, uv0, uv1, tex, tint);
      } else if (const auto* tx = dynamic_cast<const Text*>(g)) {
        const float fx = AnchorX(tx->alignment), fy = AnchorY(tx->alignment);
        const TextAlign align = fx < 0.25f ? TextAlign::Left : fx > 0.75f ? TextAlign::Right : TextAlign::Center;
        const TextRun* run = text_.Layout(tx->text, kMeshTextSize, tx->bold, 0, align);
        if (!run || run->lineHeight <= 0) continue;
        const float k = static_cast<float>(tx->fontSize) / static_cast<float>(run->lineHeight);
        const float w = static_cast<float>(run->width) * k, h = static_cast<float>(run->height) * k;
        EmitText(world, *run, r.x + (r.width - w) * fx, r.y + (r.height - h) * fy, k, tint);
      }
    }
  }
}

// Keeps no particles between frames: each one is worked out again from its seed and the elapsed
// time. The draws from the generator must therefore stay in a fixed order, or particles would jump
// from one frame to the next.
void WorldRenderer::DrawParticles(const GameObject& go, const Matrix4& world) {
  const auto* ps = go.GetComponent<ParticleSystem>();
  if (!ps || !ps->enabled() || !ps->isPlaying()) return;
  // The lower bound keeps the division by duration and the fmod below valid for a duration of 0.
  const float duration = std::max(0.05f, ps->duration);
  const float elapsed = ps->elapsed();
  const int count = std::clamp(ps->burstCount, 0, 300);
  const Vector3 origin = Vector3(view_ * world[3]);
  // The radius is how far the fastest particle flies in a straight line, plus its size and one
  // unit to spare.
  if (!SphereVisible(origin, ps->startSpeed * duration + ps->startSize + 1)) {
    ++stats_.culled;
    return;
  }
  ++stats_.renderers;
  const bool confetti = ContainsNoCase(go.name, "confett");
  const Vector3 gravityCam = Vector3(view_ * Vector4(0, -4.0f, 0, 0));
  // The play count changes the seed, so replaying a system gives a different burst, while frames
  // of the same play agree.
  std::uint64_t seed = Mix(std::hash<std::string>{}(go.name) ^ static_cast<std::uint64_t>(ps->playCount()));
  for (int i = 0; i < count; ++i) {
    std::uint64_t s = Mix(seed + static_cast<std::uint64_t>(i));
    // A direction on the upper part of the sphere, a speed, a phase for looping systems.
    const float u = UnitRandom(s), v = UnitRandom(s), speed = 0.4f + 0.6f * UnitRandom(s), phase = UnitRandom(s);
    // `up` runs from 0.15 to 1, so nothing starts level or downwards; `flat` is what remains for a
    // direction of length 1.
    const float yaw = 6.2831853f * u, up = 0.15f + 0.85f * v;
    const float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    const Vector3 dirWorld(flat * std::cos(yaw), up, flat * std::sin(yaw));
    float t = elapsed;
    // The phase spreads a looping system's particles over the cycle. With duration 2, elapsed 5
    // and phase 0.25, t is fmod(5.5, 2) = 1.5 and life 0.75. Without looping, all start together
    // and are skipped once the duration is over.
    if (ps->loop) t = std::fmod(elapsed + phase * duration, duration);
    if (t >= duration) continue;
    const float life = t / duration;
    if (confetti) {
      DrawConfettiPiece(origin, dirWorld, ps->startSpeed * speed, ps->startSize, t, life, s, i);
      continue;
    }
    const Vector3 dir = Vector3(view_ * Vector4(dirWorld, 0));
    // Plain ballistic motion: starting velocity times t, plus half the gravity times t squared,
    // with both vectors already turned into camera space.
    const Vector3 p = origin + dir * (ps->startSpeed * speed * t) + gravityCam * (0.5f * t * t);
    const float half = std::max(0.01f, ps->startSize * (1 - 0.5f * life)) * 0.5f;
    Color c = ps->startColor;
    // Fades slowly at first and fast at the end: 0.75 of the alpha is left at half life.
    c.a *= 1 - life * life;
    // The corners are offset along the camera's own x and y, so each square faces the viewer.
    const CamVert q[4] = {{p + Vector3(-half, -half, 0), {0, 0}},
                          {p + Vector3(half, -half, 0), {1, 0}},
                          {p + Vector3(half, half, 0), {1, 1}},
                          {p + Vector3(-half, half, 0), {0, 1}}};
    AddFlat(q, 4, Shade(c, 1), nullptr, std::max(0.0f, glm::length(p) - kParticleBias), kParticleBias, false);
  }
}

void WorldRenderer::DrawConfettiPiece(Vector3 originCam, Vector3 dirWorld, float speed, float size, float t, float life,
                                      std::uint64_t s, int i) {
  // Paper: thrown up and out, slowed by the air, then drifting down at a gentle pace while it
  // flutters sideways, spins in the picture and tumbles (one side shrinks and grows, and its shine
  // comes and goes). Strips, squares and triangles in six colours.
  constexpr float kDrag = 2.2f, kFall = 3.2f;
  // Distance covered after t by something thrown at speed 1 and slowed by drag. It levels off at 1
  // / 2.2 = 0.45, so a piece thrown at speed 5 gets about 2.3 units far.
  const float k = (1 - std::exp(-kDrag * t)) / kDrag;
  const float flutterRate = 2.0f + 2.5f * UnitRandom(s), flutterPhase = 6.2831853f * UnitRandom(s);
  const float spinRate = (UnitRandom(s) - 0.5f) * 9, spin0 = 6.2831853f * UnitRandom(s);
  const float flipRate = 4 + 6 * UnitRandom(s);
  Vector3 moveWorld = dirWorld * (speed * k);
  // t - k starts at 0 and grows ever closer to the pace of t, so the fall begins gently and
  // settles at kFall units per second.
  moveWorld.y -= kFall * (t - k);
  moveWorld +=
      Vector3(std::cos(flutterPhase), 0, std::sin(flutterPhase)) * (0.6f * std::sin(flutterRate * t + flutterPhase));
  const Vector3 p = originCam + Vector3(view_ * Vector4(moveWorld, 0));
  const float angle = spin0 + spinRate * t;
  const float flip = std::cos(flipRate * t + flutterPhase);
  // 0 is a strip, 1 a square and 2 a triangle.
  const int shape = static_cast<int>(UnitRandom(s) * 3);
  // The tumble shortens one side with the cosine, but never below 15%, so a piece seen edge-on
  // does not vanish.
  const float w = size * (shape == 0 ? 0.9f : 0.55f),
              h = size * (shape == 0 ? 0.35f : 0.55f) * std::max(0.15f, std::abs(flip));
  const Vector3 a(std::cos(angle) * w, std::sin(angle) * w, 0), b(-std::sin(angle) * h, std::cos(angle) * h, 0);
  Color c = kConfetti[(i + static_cast<int>(UnitRandom(s) * 6)) % 6];
  // Full alpha until 0.8 of the life, then a straight fade: at 0.9 half of it is left.
  c.a *= life < 0.8f ? 1 : 1 - (life - 0.8f) / 0.2f;
  const SDL_Color color = Shade(c, 0.7f + 0.3f * std::abs(flip));
  const float key = std::max(0.0f, glm::length(p) - kParticleBias);
  if (shape == 2) {
    const CamVert tri[3] = {{p + b, {0.5f, 1}}, {p - a - b * 0.5f, {0, 0}}, {p + a - b * 0.5f, {1, 0}}};
    AddFlat(tri, 3, color, nullptr, key, kParticleBias, false);
    return;
  }
  const CamVert q[4] = {{p - a - b, {0, 0}}, {p + a - b, {1, 0}}, {p + a + b, {1, 1}}, {p - a + b, {0, 1}}};
  AddFlat(q, 4, color, nullptr, key, kParticleBias, false);
}

WorldRenderer::Area WorldRenderer::ScreenArea(const MeshItem& m) const {
  // The mesh's box seen from the eye: its corners' area holds all of it while all are in front.
  const Vector3 h = m.data->halfExtents;
  Area a{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the sign on each axis, so i = 5 is the corner (+x, -y, +z).
    const Vector3 p(m.modelView * Vector4(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1));
    // A point at or behind the near plane has no usable projection. Claiming the whole screen only
    // costs some batching, whereas too small an area could break the drawing order.
    if (p.z <= nearZ_) return Area::Everywhere();
    a.Add(Area{p.x / p.z, p.y / p.z, p.x / p.z, p.y / p.z});
  }
  return a;
}

WorldRenderer::Area WorldRenderer::ScreenArea(const CamVert* v, int n) const {
  Area a{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < n; ++i) {
    if (v[i].p.z <= nearZ_) return Area::Everywhere();
    a.Add(Area{v[i].p.x / v[i].p.z, v[i].p.y / v[i].p.z, v[i].p.x / v[i].p.z, v[i].p.y / v[i].p.z});
  }
  return a;
}

// The order of the passes matters: ground is painted first in the order of ground_, then the
// opaque meshes, then everything that has to go from far to near.
void WorldRenderer::SendToDevice() {
  WorldView view;
  // As the software path projects: x / z over the half view's tangent, and depth from -1 at the
  // near plane to 1 at the far one.
  view.projection = Matrix4(0.0f);
  view.projection[0][0] = 1 / tanHalfX_;
  view.projection[1][1] = 1 / tanHalfY_;
  view.projection[2][2] = (farZ_ + nearZ_) / (farZ_ - nearZ_);
  // Makes the clip-space w equal to z, which gives the perspective division for a camera that
  // looks along +z.
  view.projection[2][3] = 1;
  view.projection[3][2] = -2 * farZ_ * nearZ_ / (farZ_ - nearZ_);
  view.light = lightCam_;
  view.nearZ = nearZ_;
  device_.BeginWorld(view);

  list_.clear();
  for (const GroundMesh& g : ground_) list_.push_back(g.mesh);
  SendMeshRuns(list_, WorldDepth::Paint);

  // The opaque rest in any order: by mesh and texture, for long runs.
  list_.clear();
  for (const Item& it : items_)
    if (it.mesh && meshes_[it.index].opaque) list_.push_back(it.index);
  std::stable_sort(list_.begin(), list_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const MeshItem &ma = meshes_[a], &mb = meshes_[b];
    // std::less gives pointers into unrelated objects a defined order, which the plain < operator
    // does not promise.
    if (ma.data != mb.data) return std::less<>()(ma.data, mb.data);
    return std::less<>()(ma.texture, mb.texture);
  });
  SendMeshRuns(list_, WorldDepth::Solid);

  // Everything translucent, and the pictures, labels and particles, farther ones first. Only where
  // two of them cover the same pixels does their order show, so each joins the latest run of its
  // kind (mesh and texture, or picture texture) unless something drawn after that run overlaps it
  // on screen: a gate's panels join one run and its labels another.
  byDistance_.clear();
  for (std::uint32_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // The counterpart of the test that filled the opaque list, so each item is drawn in exactly
    // one of the passes.
    if (it.mesh && meshes_[it.index].opaque) continue;
    byDistance_.emplace_back(it.mesh ? meshes_[it.index].distance : flats_[it.index].key, i);
  }
  // Stable, so items with equal keys, such as the glyphs of one label, keep the order in which
  // Walk added them.
  std::stable_sort(byDistance_.begin(), byDistance_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  runs_.clear();
  runOf_.clear();
  const float margin = 2 * tanHalfY_ / halfH_;  // two pixels, in the view's tangent units
  for (const auto& [key, index] : byDistance_) {
    const Item it = items_[index];
    Run run{};
    run.mesh = it.mesh;
    if (it.mesh) {
      const MeshItem& m = meshes_[it.index];
      run.data = m.data;
      run.texture = m.texture;
      run.opaque = m.opaque;
      run.area = ScreenArea(m);
    } else {
      const FlatItem& f = flats_[it.index];
      run.texture = f.texture;
      run.opaque = f.opaque;
      run.area = ScreenArea(f.v, f.count);
    }
    run.area.x0 -= margin;
    run.area.y0 -= margin;
    run.area.x1 += margin;
    run.area.y1 += margin;
    std::size_t target = runs_.size();
    // Looks from the latest run backwards. Being of the same kind is tested before overlap,
    // because the item is appended to that run and so still comes after its contents. With a panel
    // run followed by a label run, a new panel clear of the labels joins the first; one that
    // overlaps them must start a third, or the labels would be drawn over it.
    for (std::size_t r = runs_.size(), looked = 0; r-- > 0 && looked < kRunLookBack; ++looked) {
      const Run& o = runs_[r];
      if (o.mesh == run.mesh && o.data == run.data && o.texture == run.texture && o.opaque == run.opaque) {
        target = r;
        break;
      }
      if (o.area.Overlaps(run.area)) break;
    }
    if (target == runs_.size())
      runs_.push_back(run);
    else
      runs_[target].area.Add(run.area);
    runOf_.push_back(static_cast<std::uint32_t>(target));
  }
  // Each run's items in their order, the runs one after another.
  runStart_.assign(runs_.size() + 1, 0);
  // A counting sort by run. For runOf_ 0, 1, 0 the starts become 0, 2, 3, and the items are laid
  // out as first, third, second: each run is contiguous and still ordered from far to near.
  for (const std::uint32_t r : runOf_) ++runStart_[r + 1];
  for (std::size_t r = 0; r < runs_.size(); ++r) runStart_[r + 1] += runStart_[r];
  runItems_.resize(runOf_.size());
  runFill_.assign(runStart_.begin(), runStart_.end() - 1);
  for (std::size_t i = 0; i < runOf_.size(); ++i) runItems_[runFill_[runOf_[i]]++] = byDistance_[i].second;

  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const Run& run = runs_[r];
    if (run.mesh) {
      list_.clear();
      // All meshes of a run share data, texture and opacity, so SendMeshRuns makes a single call
      // of them.
      for (std::uint32_t k = runStart_[r]; k < runStart_[r + 1]; ++k) list_.push_back(items_[runItems_[k]].index);
      SendMeshRuns(list_, WorldDepth::Overlay);
      continue;
    }
    worldVertices_.clear();
    for (std::uint32_t k = runStart_[r]; k < runStart_[r + 1]; ++k) {
      const FlatItem& g = flats_[items_[runItems_[k]].index];
      auto corner = [&](int c) {
        const CamVert& v = g.v[c];
        worldVertices_.push_back(WorldVertex{v.p.x, v.p.y, v.p.z, g.color, v.uv.x, 1 - v.uv.y, g.bias});
      };
      // A fan around corner 0: a quad gives 0-1-2 and 0-2-3, a triangle just the first.
      for (int c = 1; c + 1 < g.count; ++c) {
        corner(0);
        corner(c);
        corner(c + 1);
      }
    }
    device_.WorldTriangles(run.texture, run.opaque ? Blend::None : Blend::Alpha, WorldDepth::Overlay,
                           worldVertices_.data(), static_cast<int>(worldVertices_.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(worldVertices_.size() / 3);
  }
  device_.EndWorld();
}

// Joins only neighbours in the list and never reorders, so a sorted list keeps its order. Meshes
// A, A, B, A give three calls with 2, 1 and 1 instances.
void WorldRenderer::SendMeshRuns(const std::vector<std::uint32_t>& list, WorldDepth depth) {
  for (std::size_t i = 0; i < list.size();) {
    const MeshItem& first = meshes_[list[i]];
    instances_.clear();
    std::size_t j = i;
    for (; j < list.size(); ++j) {
      const MeshItem& m = meshes_[list[j]];
      if (m.data != first.data || m.texture != first.texture || m.opaque != first.opaque) break;
      instances_.push_back({m.modelView, m.color});
    }
    const int count = static_cast<int>(instances_.size());
    device_.WorldMeshes(*first.data, first.texture, first.opaque ? Blend::None : Blend::Alpha, depth, instances_.data(),
                        count);
    ++stats_.drawCalls;
    stats_.meshes += count;
    // Each quad counts as two triangles.
    stats_.triangles += count * static_cast<int>(first.data->quads.size() * 2 + first.data->triangles.size());
    i = j;
  }
}

void WorldRenderer::Project() {
  vertices_.clear();
  triangleTexture_.clear();
  keys_.clear();
  // The group is the layer above 12 bits of order. Objects share the single group 4096, above the
  // ground's 0 to 4095, and sort among themselves by depth.
  const std::uint64_t objects = static_cast<std::uint64_t>(kLayerObjects) << 12;
  for (const Item& it : items_) {
    if (it.mesh) {
      ProjectMesh(meshes_[it.index], objects);
      continue;
    }
    const FlatItem& f = flats_[it.index];
    if (f.picture)
      EmitQuad(f.v, f.color, f.texture, objects, f.key, 0, f.texture != nullptr);
    else
      EmitPolygon(f.v, f.count, f.color, f.texture, objects, f.key);
  }
  // Each ground piece gets a group of its own, so the order of ground_ holds whatever the depths
  // of their triangles; pieces past 4095 share the last group. Coming after the objects, the
  // ground is the first to go without splitting when the triangle budget runs out.
  for (std::size_t i = 0; i < ground_.size(); ++i)
    ProjectMesh(meshes_[ground_[i].mesh],
                static_cast<std::uint64_t>(kLayerGround) << 12 | std::min<std::uint64_t>(i, 4095));
  Submit();
}

void WorldRenderer::EmitQuad(const CamVert c[4], SDL_Color color, DeviceTexture* tex, std::uint64_t group,
                             float fixedKey, int depth, bool textured) {
  // Out when every corner is beyond the same side of the view.
  unsigned all = 0x3f;
  // The depth range decides below whether the quad needs splitting. `all` keeps a bit only while
  // each corner so far lies beyond that side of the view.
  float zmin = c[0].p.z, zmax = c[0].p.z;
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = c[i].p;
    unsigned code = 0;
    if (p.z < nearZ_) code |= 1;
    if (p.z > farZ_) code |= 2;
    if (p.x < -tanHalfX_ * p.z) code |= 4;
    if (p.x > tanHalfX_ * p.z) code |= 8;
    if (p.y < -tanHalfY_ * p.z) code |= 16;
    if (p.y > tanHalfY_ * p.z) code |= 32;
    all &= code;
    zmin = std::min(zmin, p.z);
    zmax = std::max(zmax, p.z);
  }
  if (all) return;

  // Past the depth or the budget, the quad is still drawn, just not split further.
  if (depth < kMaxSplitDepth && static_cast<int>(keys_.size()) < kTriangleBudget) {
    const float zn = std::max(zmin, nearZ_);
    const float lenU = glm::length(c[1].p - c[0].p) + glm::length(c[2].p - c[3].p);
    const float lenV = glm::length(c[3].p - c[0].p) + glm::length(c[2].p - c[1].p);
    // Length of the longer side in pixels, as if it lay at the quad's nearest depth, which makes
    // it a cautious upper estimate.
    const float pixels = std::max(lenU, lenV) * 0.5f / zn * halfH_ / tanHalfY_;
    const float ratio = zmax / zn;
    // The triangles are handed over with screen positions only, so texture coordinates run evenly
    // across the screen and a picture bends when its depth varies much. A textured quad from z 2
    // to z 4 has ratio 2 and is split if longer than 24 pixels; a plain one is not until 2.5, as
    // only its sorting gains from it.
    const bool split = (pixels > 24 && ratio > (textured ? 1.25f : 2.5f)) || pixels > 4096;
    if (split) {
      auto mid = [](const CamVert& a, const CamVert& b) { return CamVert{(a.p + b.p) * 0.5f, (a.uv + b.uv) * 0.5f}; };
      // Halves the longer side and keeps the corner order in both parts, so winding and texture
      // directions stay as they were.
      if (lenU > lenV) {
        const CamVert m01 = mid(c[0], c[1]), m32 = mid(c[3], c[2]);
        const CamVert a[4] = {c[0], m01, m32, c[3]}, b[4] = {m01, c[1], c[2], m32};
        EmitQuad(a, color, tex, group, fixedKey, depth + 1, textured);
        EmitQuad(b, color, tex, group, fixedKey, depth + 1, textured);
      } else {
        const CamVert m03 = mid(c[0], c[3]), m12 = mid(c[1], c[2]);
        const CamVert a[4] = {c[0], c[1], m12, m03}, b[4] = {m03, m12, c[2], c[3]};
        EmitQuad(a, color, tex, group, fixedKey, depth + 1, textured);
        EmitQuad(b, color, tex, group, fixedKey, depth + 1, textured);
      }
      return;
    }
  }
  EmitPolygon(c, 4, color, tex, group, fixedKey);
}

void WorldRenderer::EmitPolygon(const CamVert* v, int n, SDL_Color color, DeviceTexture* tex, std::uint64_t group,
                                float fixedKey) {
  // Signed distances to the near plane and the guard band; >= 0 is inside.
  const float gx = kGuard * tanHalfX_, gy = kGuard * tanHalfY_;
  // There is no far plane among these: EmitQuad drops quads wholly beyond it, and a polygon that
  // crosses it is drawn whole.
  auto dist = [&](const Vector3& p, int plane) {
    switch (plane) {
      case 0: return p.z - nearZ_;
      case 1: return gx * p.z - p.x;
      case 2: return gx * p.z + p.x;
      case 3: return gy * p.z - p.y;
      default: return gy * p.z + p.y;
    }
  };
  // A convex polygon gains at most one corner per plane, so 4 corners and 5 planes give at most 9,
  // which fits in 12.
  CamVert bufA[12], bufB[12];
  int count = n;
  for (int i = 0; i < n; ++i) bufA[i] = v[i];
  CamVert* in = bufA;
  CamVert* out = bufB;
  for (int plane = 0; plane < 5 && count >= 3; ++plane) {
    bool allIn = true;
    // Most of the cost is saved here: a polygon wholly inside a plane skips the cut and the copy.
    for (int i = 0; i < count && allIn; ++i) allIn = dist(in[i].p, plane) >= 0;
    if (allIn) continue;
    int m = 0;
    for (int i = 0; i < count; ++i) {
      const CamVert& a = in[i];
      const CamVert& b = in[(i + 1) % count];
      const float da = dist(a.p, plane), db = dist(b.p, plane);
      if (da >= 0 && m < 12) out[m++] = a;
      // An edge that changes sides adds the point where it meets the plane: distances 1 and -3
      // give t = 0.25. The texture coordinates are cut at the same place.
      if ((da >= 0) != (db >= 0) && m < 12) {
        const float t = da / (da - db);
        out[m++] = CamVert{a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
      }
    }
    count = m;
    std::swap(in, out);
  }
  if (count < 3) return;

  SDL_Vertex sv[12];
  const float fx = halfW_ / tanHalfX_, fy = halfH_ / tanHalfY_;
  for (int i = 0; i < count; ++i) {
    const Vector3 p = in[i].p;
    // Clipping leaves z at the near plane give or take rounding; this keeps the divisor positive.
    const float z = std::max(p.z, nearZ_ * 0.999f);
    sv[i].position = SDL_FPoint{halfW_ + p.x / z * fx, halfH_ - p.y / z * fy};
    sv[i].color = color;
    sv[i].tex_coord = SDL_FPoint{in[i].uv.x, 1 - in[i].uv.y};
  }
  for (int i = 1; i + 1 < count; ++i) {
    float key = fixedKey;
    if (key < 0) key = glm::length((in[0].p + in[i].p + in[i + 1].p) / 3.0f);
    // 1 at the eye and 0 at the far plane or beyond, so that sorting upwards paints farther
    // triangles first.
    const double depth = 1.0 - std::clamp(static_cast<double>(key) / static_cast<double>(farZ_), 0.0, 1.0);
    // Eighteen bits of depth. With farZ_ 100, a key of 50 gives 131071 and a key of 25 gives
    // 196607, so the nearer one is painted later.
    const auto depthBits = static_cast<std::uint64_t>(depth * static_cast<double>((1u << 18) - 1));
    const auto index = static_cast<std::uint64_t>(triangleTexture_.size());
    // Group from bit 50, depth in bits 32 to 49, triangle number in the low 32. Equal depths thus
    // fall back to the order of emission, and no two keys are the same.
    keys_.push_back(group << 50 | depthBits << 32 | index);
    triangleTexture_.push_back(tex);
    vertices_.push_back(sv[0]);
    vertices_.push_back(sv[i]);
    vertices_.push_back(sv[i + 1]);
  }
}

void WorldRenderer::Submit() {
  // A plain sort is enough, as the triangle number in each key leaves no ties to keep stable.
  std::sort(keys_.begin(), keys_.end());
  batch_.clear();
  DeviceTexture* current = nullptr;
  bool currentOpaque = false;
  // Opaque runs skip blending, which is most of the software renderer's cost per pixel.
  auto flush = [&] {
    // Also covers the first change of state, when nothing has been gathered yet.
    if (batch_.empty()) return;
    device_.Triangles(current, currentOpaque ? Blend::None : Blend::Alpha, batch_.data(),
                      static_cast<int>(batch_.size()));
    ++stats_.drawCalls;
    batch_.clear();
  };
  for (const std::uint64_t k : keys_) {
    const std::size_t tri = static_cast<std::size_t>(k & 0xffffffffULL);
    DeviceTexture* tex = triangleTexture_[tri];
    const SDL_Vertex* v = &vertices_[tri * 3];
    // One corner will do, since EmitPolygon gives all three the same colour.
    const bool opaque = v[0].color.a == 255 && (!tex || textures_.IsOpaque(tex));
    // Only neighbours in sorted order share a batch; gathering equal textures from farther apart
    // would break the painting order.
    if (tex != current || opaque != currentOpaque) {
      flush();
      current = tex;
      currentOpaque = opaque;
    }
    batch_.insert(batch_.end(), v, v + 3);
  }
  // The last batch has no change of state after it to send it.
  flush();
  stats_.triangles = static_cast<int>(keys_.size());
}

}  // namespace cr
