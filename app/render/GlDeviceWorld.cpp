// The GL device's 3D world: meshes uploaded once and drawn as instances with a depth buffer, and
// camera-space triangles for pictures, labels and particles (see GlDevice.h).
#include <cmath>
#include <cstddef>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/render/GlDevice.h"
#include "app/render/MeshLibrary.h"

namespace cr {

namespace {

// A mesh's copy: its pose (four columns) and material colour per instance. The face's light is the
// world renderer's: 0.55 + 0.45 * max(0, n . light), with n the face's normal turned to the eye
// (the cofactors of the pose keep normals upright under any scale, a mirror included). Faces of
// closed meshes turned away are culled before this matters.
constexpr const char* kMeshVertexShader = R"(
uniform mat4 uProjection;
uniform vec3 uLight;
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec4 aColor;
out vec4 vColor;
out vec2 vUv;
void main() {
  mat4 mv = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 p = mv * vec4(aPosition, 1.0);
  mat3 m = mat3(mv);
  vec3 n = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
  n = normalize(n * sign(dot(m[0], cross(m[1], m[2]))));
  if (dot(n, p.xyz) > 0.0) n = -n;
  float light = 0.55 + 0.45 * max(0.0, dot(n, uLight));
  vColor = vec4(clamp(aColor.rgb * light, 0.0, 1.0), clamp(aColor.a, 0.0, 1.0));
  vUv = aUv;
  gl_Position = uProjection * p;
}
)";

// Camera-space corners. A biased corner is depth-tested as the point `aBias` nearer along the
// eye's ray (never nearer than the near plane), where it is drawn.
constexpr const char* kFlatVertexShader = R"(
uniform mat4 uProjection;
uniform float uNear;
in vec3 aPosition;
in vec4 aColor;
in vec2 aUv;
in float aBias;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  vec4 clip = uProjection * vec4(aPosition, 1.0);
  if (aBias > 0.0) {
    float len = max(length(aPosition), 1e-6);
    float z = max(aPosition.z * max(len - aBias, 0.0) / len, uNear);
    clip.z = (uProjection[2][2] + uProjection[3][2] / z) * clip.w;
  }
  gl_Position = clip;
}
)";

// Attribute slots, shared by both programs where they mean the same.
enum : GLuint { kPosition = 0, kColor = 1, kUv = 2, kNormal = 3, kBias = 3, kModel = 4 };

// One corner as it lies in a mesh's vertex buffer: eight floats, 32 bytes. The normal belongs to
// the face and is repeated at each of its corners, which is why corners are not shared between
// faces.
struct MeshVertex3 {
  float position[3];
  float normal[3];
  float uv[2];
};

}  // namespace

// Decides whether the device draws the world. depthBits_ is set at the very end, so each early
// return leaves DrawsWorld() false and the 2D path untouched.
void GlDevice::MakeWorld() {
  if (!program_) return;
  // Without a depth buffer the world comes as 2D triangles, sorted by the world renderer.
  GLint bound = 0;
  gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  GLint bits = 0;
  // GL names the depth buffer differently for the window's own framebuffer (binding 0) and for a
  // framebuffer object.
  gl_.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, bound ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  // Asking about a depth buffer that is not there can raise a GL error. The queue is emptied so
  // that it does not turn up at a later check; `bits` is still 0 then.
  while (gl_.GetError() != GL_NO_ERROR) {
  }
  if (bits <= 0) return;

  // A name's place in the list is its slot, so the order has to match the enum above: aNormal is
  // fourth for kNormal = 3, and aModel0 to aModel3 take 4 to 7.
  const char* meshAttributes[] = {"aPosition", "aColor", "aUv", "aNormal", "aModel0", "aModel1", "aModel2", "aModel3"};
  // aColor is the instance's: slot kColor is per instance in the mesh program.
  const char* flatAttributes[] = {"aPosition", "aColor", "aUv", "aBias"};
  // Program reports into error_, which speaks for the 2D device. A failure here is moved to
  // worldError_ and the old text put back, so ok() and error() still agree.
  const std::string keep = error_;
  meshProgram_ = Program(kMeshVertexShader, meshAttributes, 8, true);
  flatProgram_ = meshProgram_ ? Program(kFlatVertexShader, flatAttributes, 4, true) : 0;
  // Program leaves the one it built current; the 2D path expects its own.
  gl_.UseProgram(program_);
  if (!flatProgram_) {
    // The 2D path still works: the world goes that way.
    if (meshProgram_) gl_.DeleteProgram(meshProgram_);
    meshProgram_ = 0;
    worldError_ = error_;
    error_ = keep;
    return;
  }
  meshProjectionAt_ = gl_.GetUniformLocation(meshProgram_, "uProjection");
  meshLightAt_ = gl_.GetUniformLocation(meshProgram_, "uLight");
  flatProjectionAt_ = gl_.GetUniformLocation(flatProgram_, "uProjection");
  flatNearAt_ = gl_.GetUniformLocation(flatProgram_, "uNear");

  // Only a name for now: EndWorld fills the buffer and points each mesh's vertex array into it.
  gl_.GenBuffers(1, &instanceVbo_);
  gl_.GenVertexArrays(1, &flatVao_);
  gl_.BindVertexArray(flatVao_);
  gl_.GenBuffers(1, &flatVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  // 12 bytes of position, 4 of colour, and 12 for u, v and bias. The pointers below are recorded
  // once in flatVao_ and stay good when EndWorld refills the buffer, since its name does not
  // change.
  static_assert(sizeof(WorldVertex) == 28, "WorldVertex: three floats, four bytes, three floats");
  const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
  gl_.EnableVertexAttribArray(kPosition);
  gl_.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, x)));
  gl_.EnableVertexAttribArray(kColor);
  gl_.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, color)));
  gl_.EnableVertexAttribArray(kUv);
  gl_.VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(WorldVertex, u)));
  gl_.EnableVertexAttribArray(kBias);
  gl_.VertexAttribPointer(kBias, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(WorldVertex, bias)));
  // The 2D path's bindings again, as Flush does not bind them itself.
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  depthBits_ = bits;
}

// For the destructor: the names are not set back to 0, so a second call would delete them again.
// Meshes are in the list only once both of their names exist, so these need no check.
void GlDevice::FreeWorld() {
  for (WorldMesh& m : worldMeshes_) {
    gl_.DeleteBuffers(1, &m.vbo);
    gl_.DeleteVertexArrays(1, &m.vao);
  }
  worldMeshes_.clear();
  if (flatVbo_) gl_.DeleteBuffers(1, &flatVbo_);
  if (flatVao_) gl_.DeleteVertexArrays(1, &flatVao_);
  if (instanceVbo_) gl_.DeleteBuffers(1, &instanceVbo_);
  if (flatProgram_) gl_.DeleteProgram(flatProgram_);
  if (meshProgram_) gl_.DeleteProgram(meshProgram_);
}

// Finds a mesh's GPU copy, uploading it on first use. The key is the address of `data`, so the
// mesh must stay where it is and keep its contents: a change at the same address is not uploaded
// again. An upload leaves the mesh's vertex array and buffer bound, so no 2D flush may come before
// EndWorld restores them.
const GlDevice::WorldMesh* GlDevice::MeshFor(const MeshData& data) {
  for (const WorldMesh& m : worldMeshes_)
    if (m.data == &data) return &m;
  // Every face as triangles wound so that, seen from outside, their corners run clockwise on the
  // screen; texture v runs down as in the 2D path.
  std::vector<MeshVertex3> v;
  // A quad becomes two triangles, six corners.
  v.reserve(data.quads.size() * 6 + data.triangles.size() * 3);
  auto put = [&](const MeshVertex& c, Vector3 n) {
    v.push_back({{c.position.x, c.position.y, c.position.z}, {n.x, n.y, n.z}, {c.uv.x, 1 - c.uv.y}});
  };
  // Quads go in reversed, as 0 2 1 and 0 3 2 along the shared diagonal, while triangles keep their
  // order. Both have to end up with the same winding, because EndWorld culls by it.
  for (const MeshQuad& q : data.quads)
    for (const int i : {0, 2, 1, 0, 3, 2}) put(q.corner[i], q.normal);
  for (const MeshTriangle& t : data.triangles)
    for (const int i : {0, 1, 2}) put(t.corner[i], t.normal);

  WorldMesh m;
  m.data = &data;
  m.vertices = static_cast<int>(v.size());
  // EndWorld culls back faces of closed meshes; open ones are drawn from both sides.
  m.closed = data.closed;
  gl_.GenVertexArrays(1, &m.vao);
  gl_.BindVertexArray(m.vao);
  gl_.GenBuffers(1, &m.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex3)), v.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex3));
  gl_.EnableVertexAttribArray(kPosition);
  gl_.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex3, position)));
  gl_.EnableVertexAttribArray(kNormal);
  gl_.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex3, normal)));
  gl_.EnableVertexAttribArray(kUv);
  gl_.VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex3, uv)));
  // The instance's attributes: pointed into the frame's instance buffer at each draw.
  gl_.EnableVertexAttribArray(kColor);
  // Divisor 1 moves the attribute on once per instance instead of once per corner, so a whole copy
  // shares one colour and one pose.
  gl_.VertexAttribDivisor(kColor, 1);
  for (GLuint i = 0; i < 4; ++i) {
    gl_.EnableVertexAttribArray(kModel + i);
    gl_.VertexAttribDivisor(kModel + i, 1);
  }
  worldMeshes_.push_back(m);
  // Recorded draws keep this pointer. A deque does not move its elements when it grows at the end,
  // so adding meshes leaves earlier pointers good; a vector would not.
  return &worldMeshes_.back();
}

// Clear calls this once, just before it wipes the picture. BeginWorld drops whatever was recorded,
// so the first Clear must not fall between a BeginWorld and its EndWorld.
void GlDevice::WarmWorld() {
  worldWarm_ = true;
  WorldView view;
  // A small perspective looking along +z, indexed column first: w becomes z, and clip z becomes z
  // - 0.5. The specks at z 2 get 1.5 / 2 = 0.75, inside the depth range, so they are really drawn
  // and not clipped away.
  view.projection = Matrix4(0.0f);
  view.projection[0][0] = view.projection[1][1] = 1;
  view.projection[2][2] = 1;
  view.projection[2][3] = 1;
  view.projection[3][2] = -0.5f;
  BeginWorld(view);
  const Matrix4 speck = glm::scale(glm::translate(Matrix4(1.0f), Vector3(0, 0, 2)), Vector3(0.01f));
  const WorldInstance plain[1] = {{speck, Color{1, 1, 1, 1}}};
  // Negating one axis makes the determinant negative, which gives the draw with the opposite front
  // face.
  const WorldInstance mirrored[1] = {{glm::scale(speck, Vector3(-1, 1, 1)), Color{1, 1, 1, 1}}};
  // The last corner has a bias, so the shader's biased branch runs as well.
  const WorldVertex corners[3] = {{0, 0, 2}, {0.01f, 0, 2}, {0, 0.01f, 2, SDL_Color{255, 255, 255, 255}, 0, 0, 0.5f}};
  // Neighbouring calls differ in mesh, mirroring, depth mode or blending, so none are merged: 2 *
  // (3 * 3 + 1) = 20 draws, which also count in drawCalls_.
  for (const Blend blend : {Blend::None, Blend::Alpha}) {
    for (const WorldDepth depth : {WorldDepth::Paint, WorldDepth::Solid, WorldDepth::Overlay}) {
      WorldMeshes(MeshLibrary::Get(PrimitiveMesh::Cube), nullptr, blend, depth, plain, 1);
      WorldMeshes(MeshLibrary::Get(PrimitiveMesh::Cube), nullptr, blend, depth, mirrored, 1);
      WorldMeshes(MeshLibrary::Get(PrimitiveMesh::Quad), nullptr, blend, depth, plain, 1);
    }
    WorldTriangles(nullptr, blend, WorldDepth::Overlay, corners, 3);
  }
  EndWorld();
}

// Starts recording. The flush puts 2D triangles queued so far into the picture first, so the world
// is drawn over them.
void GlDevice::BeginWorld(const WorldView& view) {
  Flush();
  worldView_ = view;
  worldDraws_.clear();
  worldInstances_.clear();
  worldVertices_.clear();
}

// Poses and colours are copied, so `instances` need only last for the call. The mesh and the
// texture are kept as pointers and have to live until EndWorld.
void GlDevice::WorldMeshes(const MeshData& mesh, DeviceTexture* texture, Blend blend, WorldDepth depth,
                           const WorldInstance* instances, int count) {
  if (!DrawsWorld() || count <= 0) return;
  const WorldMesh* m = MeshFor(mesh);
  // A mirrored pose turns the faces' winding round: such copies are a draw of their own.
  for (int i = 0; i < count; ++i) {
    const Matrix4& mv = instances[i].modelView;
    // The sign of the determinant tells a mirror: scale (-1, 1, 1) gives -1, while two negated
    // axes give +1 and keep the winding.
    const bool mirrored = glm::determinant(glm::mat3(mv)) < 0;
    WorldDraw* last = worldDraws_.empty() ? nullptr : &worldDraws_.back();
    // Copies that need the same state extend the last draw; anything else starts a new one, so the
    // recorded order holds. Plain, plain, mirrored, plain gives three draws of 2, 1 and 1 copies.
    if (!last || last->mesh != m || last->texture != texture || last->blend != blend || last->depth != depth ||
        last->mirrored != mirrored || last->first + last->count != static_cast<int>(worldInstances_.size()))
      worldDraws_.push_back({m, static_cast<int>(worldInstances_.size()), 0, texture, blend, depth, mirrored});
    // Taken afresh from the vector, because push_back may have moved what `last` points to.
    ++worldDraws_.back().count;
    WorldInstanceData d;
    // glm stores the matrix column by column in 16 floats, the order in which aModel0 to aModel3
    // read it.
    const float* f = &mv[0][0];
    for (int k = 0; k < 16; ++k) d.modelView[k] = f[k];
    const Color c = instances[i].color;
    d.color[0] = c.r;
    d.color[1] = c.g;
    d.color[2] = c.b;
    d.color[3] = c.a;
    worldInstances_.push_back(d);
  }
}

// Records camera-space triangles, copying the corners. As with meshes, only the last draw can be
// extended, because blended triangles depend on their order. Leftover corners are cut off so that
// the next call's triangles start on a whole one.
void GlDevice::WorldTriangles(DeviceTexture* texture, Blend blend, WorldDepth depth, const WorldVertex* vertices,
                              int count) {
  count -= count % 3;
  if (!DrawsWorld() || count <= 0) return;
  WorldDraw* last = worldDraws_.empty() ? nullptr : &worldDraws_.back();
  if (!last || last->mesh || last->texture != texture || last->blend != blend || last->depth != depth ||
      last->first + last->count != static_cast<int>(worldVertices_.size()))
    worldDraws_.push_back({nullptr, static_cast<int>(worldVertices_.size()), 0, texture, blend, depth, false});
  worldDraws_.back().count += count;
  worldVertices_.insert(worldVertices_.end(), vertices, vertices + count);
}

// Uploads everything recorded since BeginWorld, plays the draws in order, then restores the 2D
// state. With nothing recorded it returns before touching GL, and a depth clear made by Clear
// stays valid.
void GlDevice::EndWorld() {
  if (!DrawsWorld() || worldDraws_.empty()) return;
  if (!depthCleared_) {
    // A depth clear obeys the depth mask, which the last world's final draw may have left off.
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
  }
  depthCleared_ = false;
  if (!worldInstances_.empty()) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldInstances_.size() * sizeof(WorldInstanceData)),
                   worldInstances_.data(), GL_STREAM_DRAW);
  }
  if (!worldVertices_.empty()) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, flatVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldVertices_.size() * sizeof(WorldVertex)),
                   worldVertices_.data(), GL_STREAM_DRAW);
  }
  const float* projection = &worldView_.projection[0][0];
  // Uniforms belong to a program and are set while it is current. The mesh program comes second
  // and so is the one in use when the loop starts, as `program` records.
  gl_.UseProgram(flatProgram_);
  gl_.UniformMatrix4fv(flatProjectionAt_, 1, GL_FALSE, projection);
  gl_.Uniform1f(flatNearAt_, worldView_.nearZ);
  gl_.UseProgram(meshProgram_);
  gl_.UniformMatrix4fv(meshProjectionAt_, 1, GL_FALSE, projection);
  gl_.Uniform3f(meshLightAt_, worldView_.light.x, worldView_.light.y, worldView_.light.z);
  GLuint program = meshProgram_;

  gl_.Enable(GL_DEPTH_TEST);
  // What is set now, so that each draw changes only what differs.
  int blend = -1, depthFunc = -1, depthWrite = -1, cull = -1, front = -1;
  // GL does not give out 0 as a texture name, so the first draw binds its own.
  GLuint texture = 0;
  // Applies a setting only when it differs from the last one. The -1 start matches no wanted
  // value, so the first draw sets what it needs whatever was there before.
  auto set = [&](int& now, int want, auto apply) {
    if (now != want) apply(want);
    now = want;
  };
  for (const WorldDraw& d : worldDraws_) {
    // Paint passes the depth test everywhere yet can still write depth; that takes GL_ALWAYS,
    // because GL writes no depth while the test is disabled. Depth is written by unblended Paint
    // and Solid draws. Blended ones and overlays leave it alone, so they do not hide what is drawn
    // after them.
    const bool opaque = d.blend == Blend::None;
    set(blend, opaque ? 0 : 1, [&](int b) { b ? gl_.Enable(GL_BLEND) : gl_.Disable(GL_BLEND); });
    set(depthFunc, d.depth == WorldDepth::Paint ? GL_ALWAYS : GL_LEQUAL,
        [&](int f) { gl_.DepthFunc(static_cast<GLenum>(f)); });
    set(depthWrite, opaque && d.depth != WorldDepth::Overlay ? 1 : 0,
        [&](int w) { gl_.DepthMask(w ? GL_TRUE : GL_FALSE); });
    const bool culled = d.mesh && d.mesh->closed;
    set(cull, culled ? 1 : 0, [&](int c) { c ? gl_.Enable(GL_CULL_FACE) : gl_.Disable(GL_CULL_FACE); });
    // Clockwise is the front, as MeshFor winds the corners; a mirrored pose turns them round on
    // the screen, so the front turns with it.
    if (culled) set(front, d.mirrored ? GL_CCW : GL_CW, [&](int f) { gl_.FrontFace(static_cast<GLenum>(f)); });
    const Texture* t = d.texture ? Gl(d.texture) : &white_;
    if (t->id != texture) {
      gl_.BindTexture(GL_TEXTURE_2D, t->id);
      texture = t->id;
    }
    const GLuint want = d.mesh ? meshProgram_ : flatProgram_;
    if (want != program) {
      gl_.UseProgram(want);
      program = want;
    }
    if (d.mesh) {
      gl_.BindVertexArray(d.mesh->vao);
      gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      const auto stride = static_cast<GLsizei>(sizeof(WorldInstanceData));
      // The attributes are pointed at the draw's first instance, since the instanced call used
      // here has no start index. An entry is 20 floats, 80 bytes: with `first` 5 the base is 400,
      // aModel1 starts at 416 and the colour at 464. The pointers take the buffer bound just
      // above.
      const std::size_t base = static_cast<std::size_t>(d.first) * sizeof(WorldInstanceData);
      for (GLuint i = 0; i < 4; ++i)
        gl_.VertexAttribPointer(
            kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(WorldInstanceData, modelView) + i * 4 * sizeof(float)));
      gl_.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(WorldInstanceData, color)));
      gl_.DrawArraysInstanced(GL_TRIANGLES, 0, d.mesh->vertices, d.count);
    } else {
      gl_.BindVertexArray(flatVao_);
      // No pointers to move here: flatVao_ covers the whole buffer, and the draw call takes the
      // first corner itself.
      gl_.DrawArrays(GL_TRIANGLES, d.first, d.count);
    }
    ++drawCalls_;
  }
  // Back to the 2D path's state.
  gl_.Disable(GL_DEPTH_TEST);
  // Blending and the bound texture are not restored, as Flush sets both each time, and the depth
  // mask is turned on by whoever clears depth.
  gl_.Disable(GL_CULL_FACE);
  gl_.UseProgram(program_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Calling EndWorld again without new draws then does nothing. The instance and vertex arrays
  // keep their contents until BeginWorld empties them.
  worldDraws_.clear();
}

}  // namespace cr
