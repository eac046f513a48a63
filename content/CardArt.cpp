/*
 * Computes card faces and metal frames pixel by pixel from distance formulas. A catalogue line's
 * look, its level and the special flag become a motif, a hair style and a palette; PaintCard then
 * works out the colour of one point by laying layers over each other from background to border.
 * CardPainter runs it over the rows and keeps its place between calls, so the same painter serves
 * a card made at once or one spread over many frames. Get builds the shared set once, and later
 * callers read that.
 */
#include "content/CardArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "content/ArtMath.h"
#include "content/PixelFont.h"
#include "engine/core/Compat.h"

namespace cr {
namespace {

constexpr float kPi = 3.14159265f;
// Pictures are painted in a 100 x 150 design space (y up), whatever their pixel size.
constexpr float kDesignW = 100;
constexpr float kDesignH = 150;
// The name plate's centre above the bottom edge: high enough that the corner jewels of the level
// frames sit below it, not on it.
constexpr float kPlateY = 16;
// The character's head.
constexpr float kHeadX = 50, kHeadY = 86, kHeadRX = 16, kHeadRY = 18;

// In the order of LineLook::kMotifs and LineLook::kHairs, whose names they are.
enum class Motif { Bubbles, Flames, Leaves, Stars, Rays, Diamonds, Crowns, Stripes, Waves };
enum class Hair { Long, Bob, Spiky, Twintails, Wavy, Bun, Crown, Hood, Helmet, Siren };

// The position found in kMotifs is cast straight to the enum, so an entry added or moved in one
// must be added or moved in the other. A name not in the list gives Bubbles.
Motif MotifOf(const std::string& m) {
  const auto& names = LineLook::kMotifs;
  const auto it = std::find(names.begin(), names.end(), m);
  return it == names.end() ? Motif::Bubbles : static_cast<Motif>(it - names.begin());
}

// The fallback is the line's place in the catalogue, so neighbouring lines without a known style
// still differ: index 7 gives 7 % 6 = 1, a Bob.
Hair HairOf(const std::string& h, std::size_t fallback) {
  const auto& names = LineLook::kHairs;
  const auto it = std::find(names.begin(), names.end(), h);
  // An unnamed style: one of the player lines' styles (the first six).
  return it == names.end() ? static_cast<Hair>(fallback % 6) : static_cast<Hair>(it - names.begin());
}

float Len(float x, float y) { return std::sqrt(x * x + y * y); }
// Most layers miss most pixels: a zero weight returns at once.
inline Color Blend(Color a, Color b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Scale(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(math::Clamp01(v) * 255 + 0.5f); }
void Put(Texture2D& t, int x, int y, Color c) {
  const std::size_t o = t.Offset(x, y);
  t.pixels[o] = Byte(c.r);
  t.pixels[o + 1] = Byte(c.g);
  t.pixels[o + 2] = Byte(c.b);
  t.pixels[o + 3] = Byte(c.a);
}
// A repeatable value in [0, 1) for a whole-numbered cell.
float Hash(float x, float y) {
  // Unsigned arithmetic wraps on overflow instead of being undefined; negative cells go through
  // int first, as a negative float can't be cast to unsigned.
  std::uint32_t h = static_cast<std::uint32_t>(static_cast<int>(x)) * 374761393u +
                    static_cast<std::uint32_t>(static_cast<int>(y)) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0f;
}

// Signed distances in design units (negative inside).
float Circle(float x, float y, float cx, float cy, float r) { return Len(x - cx, y - cy) - r; }
// Scales the point to a unit circle, then back by the smaller radius. Zero falls exactly on the
// outline, but farther out it is only an estimate: with radii 16 and 18, a point 36 above the
// centre gives 16, not the true 18.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  return (Len((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry);
}
// hx and hy are half sizes that include the rounding: the box is shrunk by round and the result
// grown by it again. For the plate (44, 7, 3), a point 44 to the right of the centre gives dx = 3
// and dy = -4, so 3 - 3 = 0, right on the edge.
float Box(float x, float y, float cx, float cy, float hx, float hy, float round = 0) {
  const float dx = std::abs(x - cx) - hx + round, dy = std::abs(y - cy) - hy + round;
  return Len(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - round;
}
// The angle is measured from straight up, so one point of the star stands upright. The radius
// swings from r at a tip (spike 1) to about 0.46 r between tips (spike 0.1).
float Star5(float x, float y, float cx, float cy, float r) {
  const float dx = x - cx, dy = y - cy;
  const float a = std::atan2(dx, dy);
  const float spike = 0.55f + 0.45f * std::cos(5 * a);
  return Len(dx, dy) - r * (0.45f + 0.55f * spike * spike);
}
// Coverage of a shape at distance d, smoothed over about one pixel.
float Cover(float d) { return math::Clamp01(0.5f - d / 0.75f); }

// Coverage of a motif in a cell, (cu, cv) in [-0.5, 0.5].
float MotifShape(Motif m, float cu, float cv) {
  const float r = Len(cu, cv);
  switch (m) {
    // With edge0 above edge1, Smooth falls as r grows. The outer disc less 0.6 of an inner one
    // leaves a full-strength rim around a centre of 0.4.
    case Motif::Bubbles: return art::Smooth(0.36f, 0.30f, r) - art::Smooth(0.24f, 0.18f, r) * 0.6f;
    case Motif::Flames: {
      const float w = 0.36f * (0.5f - cv);
      return std::abs(cu + 0.08f * std::sin(cv * 12)) < w && cv > -0.45f ? 1.0f : 0.0f;
    }
    case Motif::Leaves: {
      const float a = cu * 0.7071f - cv * 0.7071f, b = cu * 0.7071f + cv * 0.7071f;
      return art::Smooth(1.0f, 0.8f, (a * a) / 0.10f + (b * b) / 0.025f);
    }
    case Motif::Stars: {
      const float ang = std::atan2(cv, cu);
      const float spike = 0.2f + 0.15f * std::cos(ang * 5);
      return art::Smooth(spike + 0.03f, spike, r);
    }
    case Motif::Rays: {
      const float ang = std::atan2(cv, cu);
      return r < 0.16f ? 1.0f : (r < 0.46f && art::Fract(ang / (2 * kPi) * 8) < 0.4f ? 0.85f : 0.0f);
    }
    case Motif::Diamonds: return art::Smooth(0.38f, 0.32f, std::abs(cu) + std::abs(cv) * 0.8f);
    case Motif::Crowns: {
      const bool band = cv > -0.2f && cv < 0.0f && std::abs(cu) < 0.34f;
      // The width of 0.68 times 4.4 / 1.5 is about 2, giving two teeth, which narrow as cv rises.
      const bool tooth = cv >= 0.0f && cv < 0.3f && std::abs(cu) < 0.34f &&
                         std::abs(art::Fract((cu + 0.34f) * 4.4f / 1.5f) - 0.5f) < 0.5f - cv * 1.4f;
      return band || tooth ? 1.0f : 0.0f;
    }
    case Motif::Stripes: {
      // A lightning bolt.
      const float x = cu + (cv > 0 ? cv * 0.5f : cv * 0.5f + 0.1f);
      return std::abs(x) < 0.09f && std::abs(cv) < 0.45f ? 1.0f : 0.0f;
    }
    case Motif::Waves:
      return std::abs(cv - 0.12f * std::sin(cu * 14)) < 0.09f ||
                     std::abs(cv + 0.25f - 0.12f * std::sin(cu * 14)) < 0.07f
                 ? 1.0f
                 : 0.0f;
  }
  return 0.0f;
}

struct Palette {
  Color bgTop, bgBottom, pattern, outfit, trim, hair, skin, eye, plate, plateText, glow, accent;
};

// Hues are in degrees and may pass 360 after the offsets, as Hsv wraps them. Special cards are
// dark with gold trim at every level; player cards get a more saturated background with the level
// and turn to gold trim, plate and glow at 3.
Palette PaletteOf(float hue, int level, bool special) {
  const float lv = static_cast<float>(level);
  const Color gold{1.0f, 0.82f, 0.28f, 1};
  Palette p;
  if (special) {
    p.bgTop = CardArt::Hsv(hue, 0.65f, 0.30f + 0.05f * lv);
    p.bgBottom = CardArt::Hsv(hue + 30, 0.75f, 0.08f + 0.02f * lv);
    p.pattern = CardArt::Hsv(hue, 0.55f, 0.7f);
    p.outfit = CardArt::Hsv(hue, 0.55f, 0.28f);
    p.trim = gold;
    p.hair = CardArt::Hsv(hue + 10, 0.5f, 0.35f);
    p.skin = Color{0.93f, 0.86f, 0.90f, 1};
    p.eye = CardArt::Hsv(hue, 0.35f, 1.0f);
    p.plate = Color{0.10f, 0.06f, 0.14f, 1};
    p.plateText = gold;
    p.glow = CardArt::Hsv(hue, 0.7f, 1.0f);
    p.accent = gold;
  } else {
    p.bgTop = CardArt::Hsv(hue, 0.12f + 0.10f * lv, 1.0f);
    p.bgBottom = CardArt::Hsv(hue + 18, 0.40f + 0.12f * lv, 0.88f - 0.04f * lv);
    p.pattern = CardArt::Hsv(hue + 180, 0.25f + 0.1f * lv, 1.0f);
    p.outfit = CardArt::Hsv(hue, 0.65f, 0.78f);
    p.trim = level >= 3 ? gold : CardArt::Hsv(hue + 30, 0.25f, 1.0f);
    p.hair = CardArt::Hsv(hue + 8, 0.62f, 0.52f);
    p.skin = Color{1.0f, 0.87f, 0.76f, 1};
    p.eye = CardArt::Hsv(hue, 0.8f, 0.55f);
    p.plate = level >= 3 ? gold : (level == 2 ? Color{0.86f, 0.88f, 0.94f, 1} : Color{1, 1, 1, 1});
    p.plateText = CardArt::Hsv(hue, 0.8f, 0.3f);
    p.glow = level >= 3 ? gold : CardArt::Hsv(hue + 40, 0.3f, 1.0f);
    p.accent = CardArt::Hsv(hue + 150, 0.6f, 0.95f);
  }
  return p;
}

// Both distances start far outside, where Cover gives 0, so a style that sets only one layer
// (Helmet) paints nothing for the other.
struct Layers {
  float back = 1e9f;   // hair behind the head and shoulders
  float front = 1e9f;  // hair over the head
};

// Shapes are combined as distances: min joins two, max keeps their overlap, and max with the
// negative of one cuts it out. A term such as 66 - y is negative above y = 66, so in a max it
// trims away what hangs lower.
Layers HairShape(Hair hair, float x, float y) {
  Layers h;
  const float cap = Ellipse(x, y, kHeadX, kHeadY + 2, 18, 20);
  const float fringe = std::max(cap, 93.0f - y);
  // Locks down the sides of the face: inside a wider outline, outside the face's middle strip.
  const float sides = std::max(Ellipse(x, y, kHeadX, 82, 20.5f, 26), 13.5f - std::abs(x - kHeadX));
  switch (hair) {
    case Hair::Long:
    case Hair::Crown:
      h.back = std::min(Ellipse(x, y, kHeadX, 84, 21, 24), Box(x, y, kHeadX, 64, 20, 16, 7));
      h.front = std::min(std::max(cap, 92.0f + 2.0f * std::sin(x * 0.7f) - y), std::max(sides, 66.0f - y));
      break;
    case Hair::Wavy:
    case Hair::Siren: {
      const float wave = 2.2f * std::sin(y * 0.45f);
      h.back = std::min(Ellipse(x, y, kHeadX, 84, 22 + wave, 25), Box(x, y, kHeadX, 60, 22 + wave, 18, 8));
      h.front = std::min(std::max(cap, 91.0f + 3.0f * std::sin(x * 0.5f) - y), std::max(sides, 64.0f - y));
      break;
    }
    case Hair::Bob:
      h.back = std::max(Ellipse(x, y, kHeadX, 84, 21, 21), 68.0f - y);
      h.front = std::min(fringe, std::max(sides, 71.0f - y));
      break;
    case Hair::Twintails:
      h.back = std::min({std::max(Ellipse(x, y, kHeadX, 85, 20, 20), 72.0f - y), Ellipse(x, y, 27, 70, 7, 18),
                         Ellipse(x, y, 73, 70, 7, 18)});
      h.front = std::min(std::max(cap, 92.0f - 1.5f * std::abs(std::sin(x * 0.4f)) - y), std::max(sides, 74.0f - y));
      break;
    case Hair::Spiky: {
      const float a = std::atan2(x - kHeadX, y - kHeadY);
      const float r = 20 + 6 * std::max(0.0f, std::sin(7 * a + 0.6f));
      h.front = std::max(Len(x - kHeadX, y - kHeadY) - r, 91.0f - 3.0f * std::abs(art::Fract(x * 0.12f) - 0.5f) * 4 - y);
      h.back = std::max(Len(x - kHeadX, y - kHeadY) - r, 76.0f - y);
      break;
    }
    case Hair::Bun:
      h.back = std::max(Ellipse(x, y, kHeadX, 85, 20, 20), 74.0f - y);
      h.front = std::min({fringe, Circle(x, y, kHeadX, 109, 8), std::max(sides, 76.0f - y)});
      break;
    case Hair::Hood:
      h.back = std::min(Ellipse(x, y, kHeadX, 84, 25, 28), Box(x, y, kHeadX, 62, 26, 14, 8));
      h.front = std::max(Ellipse(x, y, kHeadX, 87, 23, 25), -Ellipse(x, y, kHeadX, 84, 14.5f, 17));
      break;
    case Hair::Helmet: h.front = Ellipse(x, y, kHeadX, 88, 19, 21); break;
  }
  return h;
}

// The colour of one point in design units, depending on nothing but the arguments, so rows can be
// painted in portions of any size. Each Blend covers what came before, so the order of the layers
// is the picture's depth.
Color PaintCard(Motif motif, Hair hair, const Palette& p, int level, bool special, float x, float y) {
  const float lv = static_cast<float>(level);
  const Color gold{1.0f, 0.82f, 0.28f, 1};
  const Color white{1, 1, 1, 1};

  // Background.
  Color c = Blend(p.bgBottom, p.bgTop, y / kDesignH);
  // Stars on a grid of cells about 1.1 units wide: some 3.5% are lit, and the same hash with its
  // arguments swapped sets their brightness.
  if (special) {
    const float cx = std::floor(x * 0.9f), cy = std::floor(y * 0.9f);
    if (Hash(cx, cy) < 0.035f) c = Blend(c, white, 0.5f + 0.5f * Hash(cy, cx));
  }
  if (level >= 1) {
    // Cells get smaller with the level: 5.5 across at level 1, 8.5 at level 3. The factor 1.5
    // below matches the 100 x 150 card, so cells stay square.
    const float cells = 4 + 1.5f * lv;
    const float cu = art::Fract(x / kDesignW * cells) - 0.5f, cv = art::Fract(y / kDesignH * cells * 1.5f) - 0.5f;
    c = Blend(c, p.pattern, MotifShape(motif, cu, cv) * (0.14f + 0.1f * lv));
  }
  const float headDist = Len(x - kHeadX, y - kHeadY);
  if (special || level >= 2) c = Blend(c, p.glow, art::Smooth(44, 4, headDist) * (special ? 0.35f + 0.1f * lv : 0.55f));
  if (level >= 3 && headDist < 90) {
    const float ang = std::atan2(x - kHeadX, y - kHeadY);
    if (art::Fract(ang / (2 * kPi) * 16) < 0.38f) c = Blend(c, gold, 0.32f * art::Smooth(90, 20, headDist));
    const float sx = art::Fract(x * 0.09f + 0.3f) - 0.5f, sy = art::Fract(y * 0.07f + 0.7f) - 0.5f;
    // A small product of both offsets holds only close to the axes, which draws a thin
    // four-pointed sparkle; the sum limits its arms to 0.3 of a cell.
    if (std::abs(sx) * std::abs(sy) < 0.0035f && std::abs(sx) + std::abs(sy) < 0.3f) c = Blend(c, white, 0.9f);
  }

  // Hair behind, shoulders and chest with the line's emblem, neck, head.
  // Everything of the character lies inside this box; outside it only the frame is left to paint.
  const bool figure = y < 124 && x > 8 && x < 92;
  // A new hair shape must stay inside these bounds or it is cut off straight: the tallest part
  // now, the helmet's plume, ends at y = 112 + 10 = 122.
  const Layers h = figure ? HairShape(hair, x, y) : Layers{};
  Color hairBase = p.hair;
  if (hair == Hair::Crown) hairBase = CardArt::Hsv(42, 0.6f, 0.9f);  // the queen is golden-haired
  if (hair == Hair::Siren) hairBase = Blend(p.glow, Color{1.0f, 0.55f, 0.45f, 1}, 0.5f);
  if (hair == Hair::Hood) hairBase = Blend(p.outfit, p.glow, 0.4f);
  c = Blend(c, Scale(hairBase, 0.85f), Cover(h.back));
  // The shoulders are an ellipse cut flat at y = 60. From 62 up the distance would be 2 or more,
  // where Cover is 0, so the calculation is skipped.
  const float body = y < 62 ? std::max(Ellipse(x, y, kHeadX, 28, 38, 34), y - 60) : 1e9f;
  if (body < 1) {
    Color outfit = Blend(p.outfit, Scale(p.outfit, 0.7f), art::Smooth(10, 38, std::abs(x - kHeadX)));
    const float vneck = std::abs(x - kHeadX) - (61 - y) * 0.32f;
    if (y > 46 && vneck < 0) outfit = p.skin;
    if (level >= 1 || special) {
      if (y > 44 && std::abs(vneck) < 1.3f) outfit = p.trim;
      if (std::abs(body + 1.5f) < (level >= 2 || special ? 1.3f : 0.0f) && y > 24) outfit = p.trim;
    }
    // The 20 x 20 square around (50, 34) becomes one motif cell: x = 60 gives 0.5, the cell's
    // right edge.
    if (std::abs(x - kHeadX) < 10 && std::abs(y - 34) < 10)
      outfit = Blend(outfit, level >= 3 || special ? gold : p.trim, MotifShape(motif, (x - kHeadX) / 20, (y - 34) / 20));
    c = Blend(c, outfit, Cover(body));
  }
  c = Blend(c, Scale(p.skin, 0.88f), Cover(Box(x, y, kHeadX, 63, 5, 6)));
  const float head = figure ? Ellipse(x, y, kHeadX, kHeadY, kHeadRX, kHeadRY) : 1e9f;
  if (head < 1) {
    Color face = Blend(p.skin, Scale(p.skin, 0.92f), art::Smooth(-6, 0, head));
    if (!special)
      face = Blend(face, Color{1, 0.55f, 0.6f, 1},
                 0.35f * (Cover(Circle(x, y, 40, 79, 3)) + Cover(Circle(x, y, 60, 79, 3))));
    for (float ex : {44.0f, 56.0f}) {
      if (special) {
        face = Blend(face, p.eye, Cover(Ellipse(x, y, ex, 85, 3.2f, 1.8f)));
      } else {
        face = Blend(face, p.eye, Cover(Ellipse(x, y, ex, 85, 2.6f, 3.6f)));
        face = Blend(face, white, Cover(Circle(x, y, ex + 0.9f, 86.4f, 1.0f)));
        face = Blend(face, Scale(p.eye, 0.4f), Cover(std::max(Ellipse(x, y, ex, 85.4f, 3.2f, 4.0f), 88.0f - y)) * 0.8f);
      }
    }
    // The absolute distance to a circle less 0.55 is a ring 1.1 thick; keeping what lies below y =
    // 79.6 leaves the lower arc, a smile.
    const float mouth = std::max(std::abs(Circle(x, y, kHeadX, 81, 3.6f)) - 0.55f, y - 79.6f);
    face = Blend(face, Color{0.72f, 0.25f, 0.3f, 1}, Cover(mouth));
    c = Blend(c, face, Cover(head));
  }
  // The helmet is larger than the head and hides the face painted before, so the visor and eyes
  // are drawn again on top.
  if (figure && hair == Hair::Helmet) {
    const Color steel = Blend(Color{0.55f, 0.6f, 0.7f, 1}, Color{0.9f, 0.92f, 1, 1}, art::Smooth(80, 100, y));
    const float visor = Box(x, y, kHeadX, 85, 12, 2.6f, 1.2f);
    c = Blend(c, steel, Cover(h.front));
    c = Blend(c, Color{0.05f, 0.05f, 0.1f, 1}, Cover(visor));
    for (float ex : {45.0f, 55.0f}) c = Blend(c, p.eye, Cover(Ellipse(x, y, ex, 85, 2.8f, 1.2f)));
    c = Blend(c, p.glow, Cover(Ellipse(x, y, kHeadX, 112, 4, 10)));  // plume
    c = Blend(c, gold, Cover(std::max(std::abs(x - kHeadX) - 1.2f, std::abs(y - 97) - 8)));
  } else if (figure) {
    const Color hairColor = Blend(hairBase, Scale(hairBase, 1.25f), art::Smooth(85, 105, y));
    c = Blend(c, hairColor, Cover(h.front));
    if (hair == Hair::Twintails)
      for (float tx : {31.0f, 69.0f}) c = Blend(c, p.accent, Cover(Circle(x, y, tx, 84, 2.6f)));
  }

  // Crowns and trinkets: the queen always wears hers; other lines get a ribbon at level 2 and a
  // tiara at the epic level.
  const bool crownHeight = y >= 96 && y <= 116;
  if (crownHeight && (hair == Hair::Crown || (level >= 3 && !special))) {
    const float band = Box(x, y, kHeadX, 104, 12, 2.4f);
    const float points = std::max(Box(x, y, kHeadX, 108, 12, 4),
                                  (std::abs(art::Fract((x - kHeadX + 12) / 6) - 0.5f) * 6 - (110.5f - y) * 0.55f));
    c = Blend(c, gold, Cover(std::min(band, points)));
    c = Blend(c, Color{0.9f, 0.15f, 0.35f, 1}, Cover(Circle(x, y, kHeadX, 104, 1.8f)));
  } else if (crownHeight && level == 2 && !special) {
    const float bow = std::min(Ellipse(x, y, 62, 102, 4.2f, 2.6f), Ellipse(x, y, 70, 102, 4.2f, 2.6f));
    c = Blend(c, p.accent, Cover(bow));
    c = Blend(c, Scale(p.accent, 0.7f), Cover(Circle(x, y, 66, 102, 1.6f)));
  }
  if (hair == Hair::Siren && std::abs(x - 63) < 6 && std::abs(y - 101) < 6) {
    const float shell = std::max(Circle(x, y, 63, 99, 5), 99.0f - y);
    c = Blend(c, Color{1.0f, 0.85f, 0.8f, 1}, Cover(shell));
    if (shell < 0 && art::Fract(std::atan2(x - 63, y - 99) / kPi * 4) < 0.25f) c = Blend(c, Color{0.9f, 0.5f, 0.5f, 1}, 0.7f);
  }

  // The name plate, the level stars, the border.
  const float plate = Box(x, y, kHeadX, kPlateY, 44, 7, 3);  // as PlateRect says
  c = Blend(c, Scale(p.plate, 0.75f), Cover(plate - 0.8f) - Cover(plate));
  c = Blend(c, p.plate, Cover(plate));
  // One star more than the level. The bounds follow the last star: at level 2 its centre is at x =
  // 27 and it ends by 30.6, within 15 + 17 = 32.
  if (y > 134 && x < 15 + 8.5f * lv)
    for (int s = 0; s <= level; ++s)
      c = Blend(c, special ? Color{0.85f, 0.85f, 0.95f, 1} : gold,
              Cover(Star5(x, y, 10 + 8.5f * static_cast<float>(s), 139, 3.6f)));
  const float edge = std::min(std::min(x, kDesignW - x), std::min(y, kDesignH - y));
  const float borderWidth = special ? 2.5f : 1.2f + 0.9f * lv;
  const Color borderColor = level >= 3 || special ? gold
                            : level == 2          ? Color{0.85f, 0.88f, 0.95f, 1}
                                                  : Scale(p.outfit, 0.7f);
  if (edge < borderWidth) c = Blend(c, borderColor, 1);
  if (level >= 2 && edge > borderWidth + 1 && edge < borderWidth + 1.7f) c = Blend(c, borderColor, 0.8f);
  if (level >= 3) {
    for (float cx : {4.5f, kDesignW - 4.5f})
      for (float cy : {4.5f, kDesignH - 4.5f}) c = Blend(c, Color{0.9f, 0.15f, 0.35f, 1}, Cover(Circle(x, y, cx, cy, 3)));
    // A holographic sheen over the whole card.
    c = Blend(c, CardArt::Hsv(art::Fract((x + y) * 0.008f) * 360, 0.45f, 1), 0.13f);
  }
  c.a = 1;
  return c;
}

}  // namespace

// The hue in degrees wraps both ways: 390 becomes 30, so h = 0.5 in sector 0, and full s and v
// give (1, 0.5, 0).
Color CardArt::Hsv(float h, float s, float v, float a) {
  h = art::Fract(h / 360.0f) * 6;
  // Fract of a tiny negative hue can round up to exactly 1, making h 6; the modulo returns that to
  // sector 0.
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

namespace {

// One card picture, painted a few rows at a time (Texture2D::PaintLater): the rows from the top,
// then the name on its plate.
struct CardPainter {
  Motif motif;
  Hair hair;
  Palette palette;
  int level;
  bool special;
  std::string name;
  int row = 0;

  // Returns true once the rows and the name are done and false while rows remain; the next call
  // must use the same painter and texture, as row is kept between calls. A count of 0 or less
  // still paints one row, so it can't stall.
  bool operator()(Texture2D& tex, int rows) {
    const int end = std::min(CardArt::kHeight, row + std::max(1, rows));
    for (; row < end; ++row) {
      // Half a pixel is added to sample at its centre. Row 0 gives a y just above 0, the bottom of
      // the design.
      const float y = (static_cast<float>(row) + 0.5f) * kDesignH / CardArt::kHeight;
      for (int px = 0; px < CardArt::kWidth; ++px) {
        const float x = (static_cast<float>(px) + 0.5f) * kDesignW / CardArt::kWidth;
        Put(tex, px, row, PaintCard(motif, hair, palette, level, special, x, y));
      }
    }
    if (row < CardArt::kHeight) return false;
    // The name on its plate, large when it fits inside the widest level frame.
    const int scale = PixelFont::Width(name, 2, 1) <= CardArt::kWidth - 26 ? 2 : 1;
    const int textY = static_cast<int>(kPlateY * CardArt::kHeight / kDesignH) - PixelFont::kGlyphHeight * scale / 2;
    PixelFont::DrawCentred(tex, name, CardArt::kWidth / 2, textY, scale, palette.plateText, 1);
    tex.MarkChanged();
    return true;
  }
};

// The painter gets its own copies, so it doesn't depend on the line staying alive while painting
// waits. The index matters only to a line with no known hair style.
CardPainter PainterOf(const CatalogueLine& line, int level, bool special, std::size_t index) {
  return CardPainter{MotifOf(line.look.motif),
                     HairOf(line.look.hair, index),
                     PaletteOf(line.look.hue, level, special),
                     level,
                     special,
                     line.name};
}

}  // namespace

// Painted in full before it returns: asking for kHeight rows finishes in one call. The name given
// here is the texture's; the text on the plate comes from the line.
std::shared_ptr<Texture2D> CardArt::Card(const CatalogueLine& line, int level, bool special, const std::string& name,
                                         std::size_t index) {
  auto tex = Texture2D::Create(name, kWidth, kHeight);
  CardPainter paint = PainterOf(line, level, special, index);
  paint(*tex, kHeight);
  return tex;
}

std::shared_ptr<Texture2D> CardArt::LaterCard(const CatalogueLine& line, int level, bool special,
                                              const std::string& name, std::size_t index) {
  auto tex = Texture2D::Create(name, kWidth, kHeight);
  // A line's levels are one group: the first shown brings the others forward. The player lines'
  // epic pictures are the reward gates' slideshow, shown one after another every half second:
  // they are a group of their own, so the first slide shown brings the next ones forward.
  constexpr int kSlidesGroup = 1 << 20;
  const bool slide = !special && level == Catalogue::kLevels - 1;
  const int group = slide ? kSlidesGroup : static_cast<int>(index) * 2 + (special ? 1 : 0);
  Texture2D::PaintLater(tex, PainterOf(line, level, special, index), group);
  return tex;
}

// In pixels, from the design values: the plate's corner is (6, 9) and its size 88 x 14 before
// scaling. Moving or resizing the plate in PaintCard must be repeated here.
Rect CardArt::PlateRect() {
  constexpr float kHalfW = 44, kHalfH = 7;  // the plate's Box in the painter
  constexpr float sx = kWidth / kDesignW, sy = kHeight / kDesignH;
  return Rect{(kHeadX - kHalfW) * sx, (kPlateY - kHalfH) * sy, 2 * kHalfW * sx, 2 * kHalfH * sy};
}

std::shared_ptr<Texture2D> CardArt::Frame(int level) {
  auto tex = Texture2D::Create(fmt::format("frame{}", level), kWidth, kHeight);
  static const Color kMetal[] = {
      {0.6f, 0.6f, 0.6f, 1}, {0.8f, 0.5f, 0.25f, 1}, {0.85f, 0.88f, 0.95f, 1}, {1.0f, 0.8f, 0.2f, 1}};
  const Color metal = kMetal[std::clamp(level, 0, 3)];
  const int width = (3 + level) * kWidth / 96;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int edge = std::min(std::min(x, kWidth - 1 - x), std::min(y, kHeight - 1 - y));
      Color c{0, 0, 0, 0};
      if (edge < width) {
        // Shades from full at the outer edge (cos 0 = 1) to near half at the inner one, which
        // makes the flat band look rounded.
        const float shade = 0.75f + 0.25f * std::cos(static_cast<float>(edge) / static_cast<float>(width) * kPi);
        c = Color{metal.r * shade, metal.g * shade, metal.b * shade, 1};
      }
      // Corner jewels from level 2 on, tucked into the corners, clear of the name plate.
      if (level >= 2) {
        // The jewel's centre sits about one radius in from both sides, so it just reaches the
        // card's edges.
        const float r = static_cast<float>(width) * 0.7f;
        const int in = static_cast<int>(r);
        for (int cx : {in, kWidth - 1 - in})
          for (int cy : {in, kHeight - 1 - in}) {
            const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
            if (dx * dx + dy * dy < r * r) c = level >= 3 ? Color{0.9f, 0.1f, 0.3f, 1} : Color{0.3f, 0.6f, 1, 1};
          }
      }
      Put(*tex, x, y, c);
    }
  }
  tex->MarkChanged();
  return tex;
}

// Built on the first call and shared from then on; a local static is initialised once even if
// threads arrive together.
const CardArtSet& CardArt::Get() {
  static const CardArtSet set = [] {
    const Catalogue& cat = Catalogue::Get();
    CardArtSet s;
    s.player.resize(cat.playerLines.size());
    s.special.resize(cat.specialLines.size());
    // Painted later (Texture2D::PaintLater): a picture when it is first shown or read, the rest a
    // few rows a frame, so no scene load waits for all of them.
    for (std::size_t i = 0; i < cat.playerLines.size(); ++i)
      for (int lv = 0; lv < Catalogue::kLevels; ++lv)
        s.player[i].push_back(
            LaterCard(cat.playerLines[i], lv, false, fmt::format("card_{}_{}", cat.playerLines[i].name, lv), i));
    for (std::size_t k = 0; k < cat.specialLines.size(); ++k)
      for (int lv = 0; lv < Catalogue::kLevels; ++lv)
        s.special[k].push_back(
            LaterCard(cat.specialLines[k], lv, true, fmt::format("special_{}_{}", cat.specialLines[k].name, lv), k));
    for (int lv = 0; lv < Catalogue::kLevels; ++lv) s.frames.push_back(Frame(lv));
    // Must follow the loop that fills s.player: it takes each line's last level, the same texture
    // the card uses.
    for (const auto& levels : s.player) s.epicSlides.push_back(Sprite::Create(levels.back()));
    return s;
  }();
  return set;
}

}  // namespace cr
