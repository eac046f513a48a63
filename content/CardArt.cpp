#include "content/CardArt.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace cr {
namespace {

constexpr float kPi = 3.14159265f;

float Fract(float v) { return v - std::floor(v); }
float Smooth(float edge0, float edge1, float v) {
  const float t = math::Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}
Color Mix(Color a, Color b, float t) {
  t = math::Clamp01(t);
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(math::Clamp01(v) * 255)); }
void Put(Texture2D& t, int x, int y, Color c) {
  const std::size_t o = t.Offset(x, y);
  t.pixels[o] = Byte(c.r);
  t.pixels[o + 1] = Byte(c.g);
  t.pixels[o + 2] = Byte(c.b);
  t.pixels[o + 3] = Byte(c.a);
}

// Coverage (0..1) of the line's motif at (u, v) in card space, tiled `cells` times across.
float Motif(const std::string& motif, float u, float v, float cells) {
  const float cu = Fract(u * cells) - 0.5f;
  const float cv = Fract(v * cells * 1.5f) - 0.5f;
  const float r = std::sqrt(cu * cu + cv * cv);
  if (motif == "bubbles") return Smooth(0.32f, 0.26f, r) - Smooth(0.22f, 0.16f, r) * 0.6f;
  if (motif == "flames") {
    const float w = 0.35f * (0.5f - cv);
    return std::abs(cu + 0.08f * std::sin(cv * 12)) < w ? 1.0f : 0.0f;
  }
  if (motif == "leaves") {
    const float a = cu * 0.7071f - cv * 0.7071f, b = cu * 0.7071f + cv * 0.7071f;
    return Smooth(1.0f, 0.8f, (a * a) / 0.09f + (b * b) / 0.02f);
  }
  if (motif == "stars") {
    const float ang = std::atan2(cv, cu);
    const float spike = 0.18f + 0.14f * std::cos(ang * 5);
    return Smooth(spike + 0.03f, spike, r);
  }
  if (motif == "rays") {
    const float ang = std::atan2(v - 0.8f, u - 0.5f);
    return Fract(ang / (2 * kPi) * cells * 3) < 0.5f ? 0.8f : 0.0f;
  }
  if (motif == "diamonds") return Smooth(0.36f, 0.30f, std::abs(cu) + std::abs(cv));
  if (motif == "crowns") {
    const bool band = cv > -0.15f && cv < 0.05f && std::abs(cu) < 0.3f;
    const bool tooth = cv >= 0.05f && cv < 0.25f && Fract((cu + 0.3f) * 5 / 1.2f) < 0.5f && std::abs(cu) < 0.3f;
    return band || tooth ? 1.0f : 0.0f;
  }
  if (motif == "stripes") return Fract((u + v) * cells) < 0.35f ? 1.0f : 0.0f;
  if (motif == "waves") return std::abs(Fract(v * cells + 0.08f * std::sin(u * 18)) - 0.5f) < 0.12f ? 1.0f : 0.0f;
  return 0.0f;
}

// The character: head and shoulders, centred low on the card.
float Figure(float u, float v) {
  const float hx = u - 0.5f, hy = (v - 0.52f) * 1.5f;
  const float head = Smooth(0.135f, 0.12f, std::sqrt(hx * hx + hy * hy));
  const float bx = (u - 0.5f) / 0.3f, by = (v - 0.12f) / 0.3f;
  const float body = v < 0.38f ? Smooth(1.05f, 0.95f, bx * bx + by * by) : 0.0f;
  return std::max(head, body);
}

}  // namespace

Color CardArt::Hsv(float h, float s, float v, float a) {
  h = Fract(h / 360.0f) * 6;
  const int i = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

std::shared_ptr<Texture2D> CardArt::Card(const CatalogueLine& line, int level, bool special, const std::string& name) {
  auto tex = Texture2D::Create(name, kWidth, kHeight);
  const float hue = line.look.hue;
  const float lv = static_cast<float>(level);
  const Color top = special ? Hsv(hue, 0.55f, 0.35f + 0.06f * lv) : Hsv(hue, 0.25f + 0.12f * lv, 0.95f);
  const Color bottom =
      special ? Hsv(hue + 20, 0.8f, 0.12f + 0.04f * lv) : Hsv(hue + 15, 0.55f + 0.1f * lv, 0.55f + 0.05f * lv);
  const Color motifColor = special ? Hsv(hue, 0.6f, 0.75f) : Hsv(hue + 180, 0.35f + 0.15f * lv, 1.0f);
  const Color figureColor = special ? Hsv(hue, 0.3f, 0.95f) : Hsv(hue, 0.7f, 0.25f);
  const Color gold{1.0f, 0.83f, 0.25f, 1};
  const float cells = 3 + 2 * lv;                  // denser motif each level
  const float motifStrength = 0.18f + 0.22f * lv;  // and brighter
  for (int y = 0; y < kHeight; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / kHeight;
    for (int x = 0; x < kWidth; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kWidth;
      Color c = Mix(bottom, top, v);
      c = Mix(c, motifColor, Motif(line.look.motif, u, v, cells) * motifStrength);
      if (level >= 1) {
        // Halo behind the head, larger and brighter each level.
        const float hx = u - 0.5f, hy = (v - 0.52f) * 1.5f;
        const float d = std::sqrt(hx * hx + hy * hy);
        c = Mix(c, level >= 3 ? gold : Hsv(hue + 40, 0.3f, 1.0f), Smooth(0.16f + 0.05f * lv, 0.12f, d) * 0.7f);
      }
      if (level >= 3) {
        // Gold rays from behind the figure and scattered sparkles.
        const float ang = std::atan2(v - 0.52f, u - 0.5f);
        if (Fract(ang / (2 * kPi) * 16) < 0.3f) c = Mix(c, gold, 0.35f);
        const float sx = Fract(u * 7 + 0.3f) - 0.5f, sy = Fract(v * 9 + 0.7f) - 0.5f;
        if (std::abs(sx) * std::abs(sy) < 0.002f && std::abs(sx) + std::abs(sy) < 0.25f)
          c = Mix(c, Color{1, 1, 0.9f, 1}, 0.9f);
      }
      c = Mix(c, figureColor, Figure(u, v));
      if (level >= 2) {
        // Inner border line.
        const float edge = std::min(std::min(u, 1 - u) * kWidth, std::min(v, 1 - v) * kHeight);
        if (edge > 5 && edge < 7) c = Mix(c, level >= 3 ? gold : Color{1, 1, 1, 1}, 0.8f);
      }
      c.a = 1;
      Put(*tex, x, y, c);
    }
  }
  tex->MarkChanged();
  return tex;
}

std::shared_ptr<Texture2D> CardArt::Frame(int level) {
  auto tex = Texture2D::Create(fmt::format("frame{}", level), kWidth, kHeight);
  static const Color kMetal[] = {
      {0.6f, 0.6f, 0.6f, 1}, {0.8f, 0.5f, 0.25f, 1}, {0.85f, 0.88f, 0.95f, 1}, {1.0f, 0.8f, 0.2f, 1}};
  const Color metal = kMetal[std::clamp(level, 0, 3)];
  const int width = 2 + 2 * level;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int edge = std::min(std::min(x, kWidth - 1 - x), std::min(y, kHeight - 1 - y));
      Color c{0, 0, 0, 0};
      if (edge < width) {
        const float shade = 0.75f + 0.25f * std::cos(static_cast<float>(edge) / static_cast<float>(width) * kPi);
        c = Color{metal.r * shade, metal.g * shade, metal.b * shade, 1};
      }
      // Corner jewels from level 2 on.
      if (level >= 2) {
        for (int cx : {width, kWidth - 1 - width})
          for (int cy : {width, kHeight - 1 - width}) {
            const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
            if (dx * dx + dy * dy < static_cast<float>(width * width))
              c = level >= 3 ? Color{0.9f, 0.1f, 0.3f, 1} : Color{0.3f, 0.6f, 1, 1};
          }
      }
      Put(*tex, x, y, c);
    }
  }
  tex->MarkChanged();
  return tex;
}

const CardArtSet& CardArt::Get() {
  static const CardArtSet set = [] {
    const Catalogue& cat = Catalogue::Get();
    CardArtSet s;
    for (std::size_t i = 0; i < cat.playerLines.size(); ++i) {
      auto& levels = s.player.emplace_back();
      for (int lv = 0; lv < Catalogue::kLevels; ++lv)
        levels.push_back(Card(cat.playerLines[i], lv, false, fmt::format("card_{}_{}", cat.playerLines[i].name, lv)));
      s.epicSlides.push_back(Sprite::Create(levels.back()));
    }
    for (std::size_t k = 0; k < cat.specialLines.size(); ++k) {
      auto& levels = s.special.emplace_back();
      for (int lv = 0; lv < Catalogue::kLevels; ++lv)
        levels.push_back(
            Card(cat.specialLines[k], lv, true, fmt::format("special_{}_{}", cat.specialLines[k].name, lv)));
    }
    for (int lv = 0; lv < Catalogue::kLevels; ++lv) s.frames.push_back(Frame(lv));
    return s;
  }();
  return set;
}

}  // namespace cr
