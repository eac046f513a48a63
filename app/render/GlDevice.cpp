/*
 * Draws 2D triangles by collecting them in one CPU-side batch and sending it to OpenGL when
 * something forces a flush. Triangles, Copy and FillRect all end in Add, which extends the batch,
 * rewrites texture coordinates so that plain and textured triangles can share it, or calls Flush
 * first. Whatever alters what queued triangles would look like (a new clip, a texture upload or
 * deletion) flushes before it acts. Begin sets the program, vertex array and buffer that Flush
 * relies on, so it comes first in a frame. The constructor finishes by setting up the 3D world,
 * which borrows the same GL state and puts it back.
 */
#include "app/render/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <fmt/format.h>

namespace cr {

namespace {

// Shared by OpenGL 3.3 core and OpenGL ES 3.0; only the first line differs.
constexpr const char* kVertexShader = R"(
uniform vec2 uScale;
in vec2 aPosition;
in vec4 aColor;
in vec2 aUv;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = vec4(aPosition.x * uScale.x - 1.0, 1.0 - aPosition.y * uScale.y, 0.0, 1.0);
}
)";
// Every program of the device colours a texel by its vertex's colour (the white texel for plain
// shapes).
constexpr const char* kFragmentShader = R"(
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Makes a texture and leaves it bound. With null `rgba` only the storage is allocated and its
// texels are undefined until an upload.
void MakeTexture(const GlFunctions& gl, GLuint& id, int width, int height, const void* rgba) {
  gl.GenTextures(1, &id);
  gl.BindTexture(GL_TEXTURE_2D, id);
  // Nearest, as the software renderer samples: the pictures are drawn near their own size.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  // There is one level and no mipmaps. GL's default minifying filter wants mipmaps, and a texture
  // without them would count as incomplete, so both filters have to be set.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows of four-byte pixels are a multiple of four long at any width, so this alignment adds no
  // padding.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// As SDL's software renderer turns a float rectangle into pixels (truncated, at least one wide).
SDL_FRect Snap(const SDL_FRect& r) {
  // The casts go toward zero, and size is cut apart from position: x 10.7 with w 5.6 becomes 10 to
  // 15, though the right edge was at 16.3.
  return SDL_FRect{static_cast<float>(static_cast<int>(r.x)), static_cast<float>(static_cast<int>(r.y)),
                   static_cast<float>(std::max(static_cast<int>(r.w), 1)),
                   static_cast<float>(std::max(static_cast<int>(r.h), 1))};
}

}  // namespace

// Leaves the new program current, so a caller that needs another one has to select it again. On
// failure the shaders or the program are deleted and the driver's log goes into error_.
GLuint GlDevice::Program(const char* vertex, const char* const* attributes, int count, bool world) {
  // GLSL wants the version line before anything else, so it is put in front of the shared source
  // here.
  const std::string head = es_ ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  GLuint shaders[2] = {0, 0};
  const char* sources[2] = {vertex, kFragmentShader};
  const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  for (int i = 0; i < 2; ++i) {
    const std::string source = head + sources[i];
    const char* text = source.c_str();
    shaders[i] = gl_.CreateShader(kinds[i]);
    gl_.ShaderSource(shaders[i], 1, &text, nullptr);
    gl_.CompileShader(shaders[i]);
    GLint done = 0;
    gl_.GetShaderiv(shaders[i], GL_COMPILE_STATUS, &done);
    if (!done) {
      char log[1024] = {};
      gl_.GetShaderInfoLog(shaders[i], sizeof log, nullptr, log);
      error_ = world ? fmt::format("a world shader does not compile: {}", log)
                     : fmt::format("the {} shader does not compile: {}", i == 0 ? "vertex" : "fragment", log);
      // When the vertex shader is the one that fails, shaders[1] is still 0 and is skipped.
      for (const GLuint sh : shaders)
        if (sh) gl_.DeleteShader(sh);
      return 0;
    }
  }
  const GLuint p = gl_.CreateProgram();
  for (const GLuint sh : shaders) gl_.AttachShader(p, sh);
  // Slots take effect at linking, so they are bound before it; index i in `attributes` becomes
  // slot i, which the vertex layouts count on.
  for (int i = 0; i < count; ++i)
    if (attributes[i]) gl_.BindAttribLocation(p, static_cast<GLuint>(i), attributes[i]);
  gl_.LinkProgram(p);
  // GL keeps an attached shader until its program goes, so deleting here just hands its lifetime
  // to the program.
  for (const GLuint sh : shaders) gl_.DeleteShader(sh);
  GLint linked = 0;
  gl_.GetProgramiv(p, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    gl_.GetProgramInfoLog(p, sizeof log, nullptr, log);
    error_ = fmt::format("the {}shaders do not link: {}", world ? "world " : "", log);
    gl_.DeleteProgram(p);
    return 0;
  }
  // Uniform1i writes to the current program, hence the switch. Sampler 0 reads texture unit 0, the
  // unit the device binds its textures on.
  gl_.UseProgram(p);
  gl_.Uniform1i(gl_.GetUniformLocation(p, "uTexture"), 0);
  return p;
}

// If the program does not build, the constructor stops with every GL name still 0: ok() is then
// false and the destructor has nothing to delete.
GlDevice::GlDevice(const GlFunctions& gl, bool es) : gl_(gl), es_(es) {
  const char* attributes[] = {"aPosition", "aColor", "aUv"};
  const GLuint p = Program(kVertexShader, attributes, 3, false);
  if (!p) return;
  program_ = p;
  scaleAt_ = gl_.GetUniformLocation(p, "uScale");

  gl_.GenVertexArrays(1, &vao_);
  // The vertex array records the layout below together with the buffer bound at each pointer call,
  // so both are bound first. Flush can then refill the buffer without describing it again.
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  static_assert(sizeof(SDL_Vertex) == 20, "SDL_Vertex: two floats, four bytes, two floats");
  const auto stride = static_cast<GLsizei>(sizeof(SDL_Vertex));
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, position)));
  gl_.EnableVertexAttribArray(1);
  // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
  gl_.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, color)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, tex_coord)));

  const std::uint8_t white[4] = {255, 255, 255, 255};
  MakeTexture(gl_, white_.id, 1, 1, white);
  white_.width = white_.height = 1;
  gl_.ActiveTexture(GL_TEXTURE0);
  // Source over target, alpha as SDL blends it.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Room for 1024 rectangles of six corners. Clearing the batch keeps the capacity, so later
  // frames seldom allocate.
  batch_.reserve(6 * 1024);
  // Comes last because it binds program_, vao_ and vbo_ again when it is done.
  MakeWorld();
}

// Textures from CreateTexture are not listed here: their holders return them through
// DestroyTexture while the device still exists. Triangles still queued are dropped.
GlDevice::~GlDevice() {
  FreeWorld();
  if (white_.id) gl_.DeleteTextures(1, &white_.id);
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (program_) gl_.DeleteProgram(program_);
}

// Triangles left unflushed from before are dropped and the clip is off again, so a caller sets its
// clip anew each frame. The size kept here is also what SetClip flips rows with and ReadPixels
// checks against.
void GlDevice::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  drawCalls_ = 0;
  batch_.clear();
  clipping_ = false;
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Viewport(0, 0, width, height);
  gl_.UseProgram(program_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.ActiveTexture(GL_TEXTURE0);
  // Pixels to clip space: at width 800 the factor is 0.0025, so x 400 gives 400 * 0.0025 - 1 = 0,
  // the middle. The max keeps a zero size from dividing by zero.
  gl_.Uniform2f(scaleAt_, 2.0f / static_cast<float>(std::max(1, width)),
                2.0f / static_cast<float>(std::max(1, height)));
}

// The texels are undefined until UpdateTexture or UpdateTextureRect fills them. The caller owns
// the result and gives it back to DestroyTexture.
DeviceTexture* GlDevice::CreateTexture(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  Flush();
  auto* t = new Texture;
  t->width = width;
  t->height = height;
  MakeTexture(gl_, t->id, width, height, nullptr);
  return reinterpret_cast<DeviceTexture*>(t);
}

// The size has to be the texture's own; any other is ignored without an error.
void GlDevice::UpdateTexture(DeviceTexture* texture, const std::uint8_t* rgba, int width, int height) {
  Texture* t = Gl(texture);
  if (!t || width != t->width || height != t->height) return;
  // Queued triangles were meant to show the old texels, so they are drawn before the upload
  // replaces them.
  if (batchTexture_ == texture) Flush();
  gl_.BindTexture(GL_TEXTURE_2D, t->id);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlDevice::UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height,
                                 const std::uint8_t* rgba) {
  Texture* t = Gl(texture);
  // The rectangle must lie wholly inside, or nothing is uploaded: in a 64-wide texture x 60 takes
  // a width of 4 but not 5.
  if (!t || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > t->width || y + height > t->height) return;
  if (batchTexture_ == texture) Flush();
  gl_.BindTexture(GL_TEXTURE_2D, t->id);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

DeviceTexture* GlDevice::CreateTexture(SDL_Surface* surface) {
  if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
  // RGBA32 is R, G, B, A in byte order on any machine, which is what GL_RGBA with GL_UNSIGNED_BYTE
  // reads. The converted copy is ours and is freed below on both paths.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  DeviceTexture* t = CreateTexture(rgba->w, rgba->h);
  if (t) {
    if (rgba->pitch == rgba->w * 4) {
      UpdateTexture(t, static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h);
    } else {
      // The upload expects rows without gaps, so padded ones are packed first: at width 3 and
      // pitch 16, 12 bytes of each row are kept.
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
      for (int y = 0; y < rgba->h; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
      UpdateTexture(t, rows.data(), rgba->w, rgba->h);
    }
  }
  SDL_FreeSurface(rgba);
  return t;
}

void GlDevice::DestroyTexture(DeviceTexture* texture) {
  Texture* t = Gl(texture);
  if (!t) return;
  // The queued triangles need the GL texture alive. batchTexture_ may keep the old pointer
  // afterwards, but with the batch empty Add overwrites it before drawing.
  if (batchTexture_ == texture) Flush();
  gl_.DeleteTextures(1, &t->id);
  delete t;
}

void GlDevice::Clear(SDL_Color c) {
  Flush();
  if (depthBits_ > 0 && !worldWarm_) WarmWorld();  // (drawn over by this clear)
  gl_.ClearColor(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
                 static_cast<float>(c.a) / 255.0f);
  // The whole target, as SDL clears it, whatever the clip.
  if (clipping_) gl_.Disable(GL_SCISSOR_TEST);
  if (depthBits_ > 0) gl_.DepthMask(GL_TRUE);  // the world's depth is cleared with the picture
  gl_.Clear(depthBits_ > 0 ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
  // Lets the next EndWorld skip its own depth clear. EndWorld takes the flag back, so a second
  // world in the same frame clears again.
  depthCleared_ = depthBits_ > 0;
  if (clipping_) gl_.Enable(GL_SCISSOR_TEST);
}

void GlDevice::SetSolidTexel(DeviceTexture* texture, int x, int y) {
  Texture* t = Gl(texture);
  if (!t || x < 0 || y < 0 || x >= t->width || y >= t->height) return;
  // The texel's centre, so that nearest sampling cannot slip to a neighbour: x 3 in a width of 8
  // gives 3.5 / 8 = 0.4375.
  t->solidU = (static_cast<float>(x) + 0.5f) / static_cast<float>(t->width);
  t->solidV = (static_cast<float>(y) + 0.5f) / static_cast<float>(t->height);
}

void GlDevice::Add(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count) {
  // Opaque plain triangles look the same blended or not (source alpha 1), and plain triangles drawn
  // with a texture's solid white texel look as with the white texture: so they share the batch of a
  // texture that has one (text from the glyph atlas and the panels under it) instead of one each.
  const bool opaquePlain =
      !texture && std::all_of(vertices, vertices + count, [](const SDL_Vertex& v) { return v.color.a == 255; });
  if (!batch_.empty() && (texture != batchTexture_ || blend != batchBlend_)) {
    const Texture* batched = batchTexture_ ? Gl(batchTexture_) : nullptr;
    const Texture* joining = texture ? Gl(texture) : nullptr;
    // Opaque plain triangles may move into an alpha batch, and a batch of them may turn into one;
    // no other change of blending is allowed without a flush.
    const bool sameLook = blend == batchBlend_ || (opaquePlain && batchBlend_ == Blend::Alpha) ||
                          (batchOpaquePlain_ && blend == Blend::Alpha);
    // Plain triangles join a textured batch: only the coordinates of the ones just added are moved
    // to the solid texel.
    if (sameLook && !texture && batched && batched->solidU >= 0) {
      const std::size_t at = batch_.size();
      batch_.insert(batch_.end(), vertices, vertices + count);
      for (std::size_t i = at; i < batch_.size(); ++i) batch_[i].tex_coord = {batched->solidU, batched->solidV};
      return;
    }
    // The other way round: a queued plain batch is given the arriving texture. An opaque panel
    // followed by alpha text from an atlas becomes one alpha batch, with the panel's corners moved
    // to the atlas's solid texel.
    if (sameLook && !batchTexture_ && joining && joining->solidU >= 0) {
      for (SDL_Vertex& v : batch_) v.tex_coord = {joining->solidU, joining->solidV};
      if (batchOpaquePlain_) batchBlend_ = blend;
      batchTexture_ = texture;
      batchOpaquePlain_ = false;
    } else {
      Flush();
    }
  }
  if (batch_.empty()) {
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchOpaquePlain_ = opaquePlain;
  } else {
    batchOpaquePlain_ = batchOpaquePlain_ && opaquePlain;
  }
  batch_.insert(batch_.end(), vertices, vertices + count);
}

void GlDevice::Triangles(DeviceTexture* texture, Blend blend, const SDL_Vertex* vertices, int count) {
  // Incomplete triangles are cut off, since a stray corner would shift every later triangle in the
  // shared batch: 8 vertices become 6.
  count -= count % 3;
  if (count <= 0) return;
  Add(texture, blend, vertices, count);
}

void GlDevice::Copy(DeviceTexture* texture, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, Blend blend) {
  const Texture* t = Gl(texture);
  if (!t) return;
  const SDL_FRect d = Snap(dst);
  const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // Without `src` the whole texture is used. Otherwise texels become fractions: x 16 and w 16 of a
  // 64-wide texture run from 0.25 to 0.5.
  if (src) {
    u0 = static_cast<float>(src->x) / tw;
    v0 = static_cast<float>(src->y) / th;
    u1 = static_cast<float>(src->x + src->w) / tw;
    v1 = static_cast<float>(src->y + src->h) / th;
  }
  const SDL_Vertex q[6] = {
      {{d.x, d.y}, mod, {u0, v0}}, {{d.x + d.w, d.y}, mod, {u1, v0}},       {{d.x + d.w, d.y + d.h}, mod, {u1, v1}},
      {{d.x, d.y}, mod, {u0, v0}}, {{d.x + d.w, d.y + d.h}, mod, {u1, v1}}, {{d.x, d.y + d.h}, mod, {u0, v1}}};
  Add(texture, blend, q, 6);
}

void GlDevice::FillRect(const SDL_FRect& rect, SDL_Color c, Blend blend) {
  // Blending with alpha 0 leaves the target as it is. Without blending the zero is written, so
  // that case goes on.
  if (blend == Blend::Alpha && c.a == 0) return;
  const SDL_FRect d = Snap(rect);
  const SDL_Vertex q[6] = {
      {{d.x, d.y}, c, {0, 0}}, {{d.x + d.w, d.y}, c, {0, 0}},       {{d.x + d.w, d.y + d.h}, c, {0, 0}},
      {{d.x, d.y}, c, {0, 0}}, {{d.x + d.w, d.y + d.h}, c, {0, 0}}, {{d.x, d.y + d.h}, c, {0, 0}}};
  Add(nullptr, blend, q, 6);
}

void GlDevice::SetClip(const SDL_Rect* rect) {
  // A clip that changes nothing returns before the flush, which would otherwise split the batch
  // for no reason.
  if (!rect && !clipping_) return;
  if (rect && clipping_ && rect->x == clip_.x && rect->y == clip_.y && rect->w == clip_.w && rect->h == clip_.h) return;
  // The queued triangles belong to the old clip, and the scissor applies at draw time.
  Flush();
  clipping_ = rect != nullptr;
  if (!rect) {
    gl_.Disable(GL_SCISSOR_TEST);
    return;
  }
  clip_ = *rect;
  // GL's box counts rows from the bottom.
  gl_.Enable(GL_SCISSOR_TEST);
  // In a target 600 high, y 10 and h 100 give a bottom row of 600 - 10 - 100 = 490. GL rejects
  // negative sizes, so they become 0 and nothing passes.
  gl_.Scissor(clip_.x, height_ - clip_.y - std::max(0, clip_.h), std::max(0, clip_.w), std::max(0, clip_.h));
}

// Sets just the texture and blending; program, vertex array and buffer must still be those of
// Begin, which EndWorld restores.
void GlDevice::Flush() {
  if (batch_.empty()) return;
  const Texture* t = batchTexture_ ? Gl(batchTexture_) : &white_;
  gl_.BindTexture(GL_TEXTURE_2D, t->id);
  if (batchBlend_ == Blend::None)
    gl_.Disable(GL_BLEND);
  else
    gl_.Enable(GL_BLEND);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(SDL_Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
  gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  ++drawCalls_;
  batch_.clear();
}

// Reads what GL has drawn so far. The pending batch is not sent from here, so call Flush first.
bool GlDevice::ReadPixels(SDL_Surface* argb) const {
  if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w != width_ || argb->h != height_)
    return false;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (int y = 0; y < height_; ++y) {
    // GL's rows run from the bottom.
    const std::uint8_t* in =
        rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) * 4;
    // The surface's rows may be padded, so they are stepped by pitch, while `rgba` is tightly
    // packed. Each word is built as alpha, red, green, blue from the top: opaque red becomes
    // 0xFFFF0000.
    auto* out = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < width_; ++x, in += 4)
      out[x] =
          static_cast<Uint32>(in[3]) << 24 | static_cast<Uint32>(in[0]) << 16 | static_cast<Uint32>(in[1]) << 8 | in[2];
  }
  return true;
}

}  // namespace cr
