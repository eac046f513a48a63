/*
 * Stores and samples RGBA pixels, and lets the painting of a picture be put off. PaintLater
 * attaches a painter to a texture and queues a reference to it; PaintPending spends a row budget
 * from the front of that queue, while Realize finishes one texture at once when its pixels are
 * touched. A texture is waiting only while painter_ is set, so queue entries whose painter is gone
 * are simply skipped.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {
float ToFloat(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }

// Weak entries, so waiting in the queue does not keep a texture alive; PaintPending drops expired
// ones.
std::vector<std::weak_ptr<Texture2D>>& PaintQueue() {
  static std::vector<std::weak_ptr<Texture2D>> queue;
  return queue;
}
}  // namespace

void Texture2D::PaintLater(const std::shared_ptr<Texture2D>& texture, Painter painter, int group) {
  if (!texture || !painter) return;
  texture->painter_ = std::move(painter);
  texture->paintGroup_ = group;
  PaintQueue().push_back(texture);
}

void Texture2D::Realize() const {
  if (!painter_) return;
  // Taken out before it runs, so a painter that calls GetPixel or SetPixel re-enters Realize,
  // finds nothing to paint and returns instead of recursing.
  Painter p = std::move(painter_);
  painter_ = nullptr;
  // The object was made non-const (Create); painting finishes what its owner started.
  auto& self = const_cast<Texture2D&>(*this);
  while (!p(self, 1 << 20)) {
  }
  ++self.revision_;
  if (paintGroup_ < 0) return;
  // The rest of its group next.
  auto& queue = PaintQueue();
  // Order holds within both halves. With A, B, C, D waiting in groups 1, 2, 1, 2, realizing B
  // gives D, A, B, C: B has no painter left, so it no longer counts.
  std::stable_partition(queue.begin(), queue.end(), [group = paintGroup_](const std::weak_ptr<Texture2D>& w) {
    const std::shared_ptr<Texture2D> t = w.lock();
    return t && t->painter_ && t->paintGroup_ == group;
  });
}

std::size_t Texture2D::PaintPending(int rows) {
  auto& queue = PaintQueue();
  std::size_t done = 0;
  for (; done < queue.size() && rows > 0; ++done) {
    const std::shared_ptr<Texture2D> t = queue[done].lock();
    if (!t || !t->painter_) continue;
    // With 100 rows and two pictures 64 high, the first is given 64 and the second 36. If the
    // second is not whole by then, the break leaves `done` at 1, so it stays at the front of the
    // queue.
    const int step = std::min(rows, t->height);
    rows -= step;
    Painter p = std::move(t->painter_);  // (a painter that reads its own pixels finds none to paint)
    t->painter_ = nullptr;
    if (!p(*t, step)) {
      t->painter_ = std::move(p);  // more of this one next time
      break;
    }
    ++t->revision_;
  }
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done));
  return queue.size();
}

std::shared_ptr<Texture2D> Texture2D::Create(const std::string& name, int width, int height, Color fill) {
  auto t = std::make_shared<Texture2D>();
  t->name = name;
  t->width = std::max(1, width);
  t->height = std::max(1, height);
  t->pixels.resize(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4);
  t->Fill(fill);
  return t;
}

Color Texture2D::GetPixel(int x, int y) const {
  Realize();
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return Color{0, 0, 0, 0};
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::uint8_t* p = &pixels[Offset(x, y)];
  return Color{ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3])};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Painting comes first, or the waiting painter could later cover this pixel.
  Realize();
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t o = Offset(x, y);
  if (o + 4 > pixels.size()) return;
  pixels[o] = math::ToByte(c.r);
  pixels[o + 1] = math::ToByte(c.g);
  pixels[o + 2] = math::ToByte(c.b);
  pixels[o + 3] = math::ToByte(c.a);
  ++revision_;
}

void Texture2D::Fill(Color c) {
  painter_ = nullptr;  // the whole picture is this colour now
  const std::uint8_t px[4] = {math::ToByte(c.r), math::ToByte(c.g), math::ToByte(c.b), math::ToByte(c.a)};
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    std::copy(px, px + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
  ++revision_;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half units, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an even
  // mix of columns 1 and 2; u = 0 gives -0.5, where floor picks column -1 and GetPixel clamps it
  // to the edge.
  const float fx = math::Clamp01(u) * static_cast<float>(width) - 0.5f;
  const float fy = math::Clamp01(v) * static_cast<float>(height) - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
  auto mix = [&](float p, float q, float r, float s) {
    return math::Lerp(math::Lerp(p, q, tx), math::Lerp(r, s, tx), ty);
  };
  return Color{mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

}  // namespace cr
