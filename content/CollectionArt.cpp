/*
 * Paints the pictures of the card covers, the pack and its effects from formulas, with no image
 * files. Make calls Paint once per picture with a function that gives the colour at a point, and
 * RoundRect shapes the ones with rounded corners. The foil is also lettered after it is painted.
 * Get keeps the finished set for the whole process, so a change to a texture shows wherever it is
 * used.
 */
#include "content/CollectionArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/ArtMath.h"
#include "content/CardArt.h"
#include "content/PixelFont.h"

namespace cr {
namespace {

// A texture painted pixel by pixel from normalised coordinates (u, v in [0, 1], v up).
std::shared_ptr<Texture2D> Paint(const char* name, int w, int h, const std::function<Color(float, float)>& at) {
  auto tex = Texture2D::Create(name, w, h);
  // Samples pixel centres: at a width of 64, u runs from 1/128 to 127/128 and never reaches 0 or
  // 1.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      tex->SetPixel(x, y,
                    at((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                       (static_cast<float>(y) + 0.5f) / static_cast<float>(h)));
  tex->MarkChanged();
  return tex;
}

// Distance in pixels from the border of a w x h rectangle with corners rounded by r, negative inside.
float RoundRect(float px, float py, float w, float h, float r) {
  // Both dx and dy are positive only in a corner, where the root measures to the rounding's
  // centre; elsewhere the larger one counts. For the middle of a 48 x 38 box with r = 6 they are
  // -18 and -13, giving -13 - 6 = -19, the distance to the nearest edge.
  const float dx = std::abs(px - w / 2) - w / 2 + r, dy = std::abs(py - h / 2) - h / 2 + r;
  return std::sqrt(std::max(dx, 0.0f) * std::max(dx, 0.0f) + std::max(dy, 0.0f) * std::max(dy, 0.0f)) +
         std::min(std::max(dx, dy), 0.0f) - r;
}

// The pack foil and its lettered band (v is a fraction of the height, from the bottom).
constexpr int kFoilWidth = 160, kFoilHeight = 224;
// On the 224 pixel foil the band runs from about 74 to 150, and each gold line is about 5 pixels
// thick.
constexpr float kBandLow = 0.33f, kBandHigh = 0.67f, kBandLine = 0.012f;
constexpr int kFoilLetterScale = 4, kFoilWordGap = 6;

CollectionArtSet Make() {
  CollectionArtSet s;
  const int cw = CardArt::kWidth, ch = CardArt::kHeight;
  const Color gold{1.0f, 0.82f, 0.28f, 1};

  s.lockedCard = Paint("locked_card", cw, ch, [&](float u, float v) {
    const float px = u * static_cast<float>(cw), py = v * static_cast<float>(ch);
    const float d = RoundRect(px, py, static_cast<float>(cw), static_cast<float>(ch), 12);
    if (d > 0) return Color{0, 0, 0, 0};
    Color c = art::Mix(Color{0.16f, 0.14f, 0.26f, 1}, Color{0.25f, 0.22f, 0.38f, 1}, v);
    if (art::Fract((u * 0.66f + v) * 9) < 0.12f) c = art::Mix(c, Color{0.32f, 0.29f, 0.48f, 1}, 1);
    // After the stripes, so the 5 pixel rim covers their ends.
    if (d > -5) c = Color{0.42f, 0.38f, 0.6f, 1};
    return c;
  });

  s.padlock = Paint("padlock", 64, 72, [&](float u, float v) {
    const float x = u * 64, y = v * 72;
    // The body spans x 8 to 56 and y 4 to 42. It is tested before the shackle, which starts at y
    // 40, so it hides the overlap.
    const bool body = RoundRect(x - 8, y - 4, 48, 38, 6) < 0;
    const float ring = std::sqrt((x - 32) * (x - 32) + (y - 44) * (y - 44));
    const bool shackle = y > 40 && ring > 12 && ring < 19;
    if (body) {
      const bool hole =
          std::sqrt((x - 32) * (x - 32) + (y - 26) * (y - 26)) < 5 || (std::abs(x - 32) < 2 && y > 12 && y < 26);
      return hole ? Color{0.35f, 0.2f, 0.05f, 1} : art::Mix(Color{0.85f, 0.6f, 0.15f, 1}, gold, v * 2);
    }
    if (shackle) return Color{0.8f, 0.82f, 0.9f, 1};
    return Color{0, 0, 0, 0};
  });

  s.cardBack = Paint("card_back", cw, ch, [&](float u, float v) {
    const float px = u * static_cast<float>(cw), py = v * static_cast<float>(ch);
    const float d = RoundRect(px, py, static_cast<float>(cw), static_cast<float>(ch), 10);
    Color c = art::Mix(Color{0.35f, 0.1f, 0.55f, 1}, Color{0.6f, 0.2f, 0.75f, 1}, v);
    const float cu = art::Fract(u * 6) - 0.5f, cv = art::Fract(v * 9) - 0.5f;
    if (std::abs(cu) + std::abs(cv) < 0.22f) c = art::Mix(c, Color{0.75f, 0.4f, 0.9f, 1}, 1);
    const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) * 0.44f);
    const float a = std::atan2(v - 0.5f, u - 0.5f);
    // The radius swings between 0.08 and 0.24 five times round, which draws a flower with five
    // petals.
    if (r < 0.16f + 0.08f * std::cos(a * 5)) c = gold;
    if (d > -6) c = gold;
    // Comes last because the rim test also turns the area outside the rounded corners gold; this
    // makes it transparent.
    c.a = d > 0 ? 0.0f : 1.0f;
    return c;
  });

  s.foil = Paint("pack_foil", kFoilWidth, kFoilHeight, [&](float u, float v) {
    Color c = CardArt::Hsv(280 + 60 * (u + v) + 40 * std::sin(v * 8), 0.55f, 0.85f);
    c = art::Mix(c, Color{1, 1, 1, 1}, 0.35f * std::pow(std::max(0.0f, std::sin((u * 0.6f + v) * 14)), 8.0f));
    // Odd rows shift by half a column, so the stars are staggered like bricks.
    const float cu = art::Fract(u * 5 + 0.5f * std::floor(v * 7)) - 0.5f, cv = art::Fract(v * 7) - 0.5f;
    // A small product keeps only points close to either axis, which makes a thin cross; the sum
    // cuts its arms at 0.3 of a cell.
    if (std::abs(cu) * std::abs(cv) < 0.004f && std::abs(cu) + std::abs(cv) < 0.3f) c = art::Mix(c, gold, 0.9f);
    // Painted over the stars so that they fade behind the words; the gold lines follow to stay
    // bright.
    if (v > kBandLow && v < kBandHigh) c = art::Mix(c, Color{0.12f, 0.05f, 0.2f, 1}, 0.85f);
    if (std::abs(v - kBandLow) < kBandLine || std::abs(v - kBandHigh) < kBandLine) c = gold;
    c.a = 1;
    return c;
  });
  // The two words inside the dark band, clear of its gold lines.
  const int wordHeight = PixelFont::kGlyphHeight * kFoilLetterScale;
  // Half the height is the band's middle because 0.33 and 0.67 lie evenly about 0.5.
  const int bandMiddle = kFoilHeight / 2;
  // CARD starts 3 pixels above the middle and PACK ends 3 below it, which leaves the gap of 6.
  PixelFont::DrawCentred(*s.foil, "CARD", kFoilWidth / 2, bandMiddle + kFoilWordGap / 2, kFoilLetterScale, gold);
  PixelFont::DrawCentred(*s.foil, "PACK", kFoilWidth / 2, bandMiddle - kFoilWordGap / 2 - wordHeight, kFoilLetterScale,
                         gold);

  s.glow = Paint("glow", 64, 64, [](float u, float v) {
    const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
    // r passes 1 towards the corners, so without the max the square would make them visible again.
    const float a = std::max(0.0f, 1 - r);
    return Color{1, 1, 1, a * a};
  });
  s.rays = Paint("rays", 128, 128, [](float u, float v) {
    const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
    const float a = std::atan2(v - 0.5f, u - 0.5f);
    // Eight rays; the power narrows them, and the max drops the negative half that an even power
    // would turn into eight more.
    const float ray = std::pow(std::max(0.0f, std::cos(a * 8)), 6.0f);
    return Color{1, 1, 1, math::Clamp01(ray * (1 - r) * 1.2f)};
  });
  s.sparkle = Paint("sparkle", 32, 32, [](float u, float v) {
    const float x = std::abs(u - 0.5f) * 2, y = std::abs(v - 0.5f) * 2;
    // The square roots bend the sides inwards: the points reach about 0.83 along an axis but only
    // 0.21 on the diagonal.
    const float a = math::Clamp01(1 - (std::sqrt(x) + std::sqrt(y)) * 1.1f) * 2;
    return Color{1, 1, 0.85f, math::Clamp01(a)};
  });
  s.chevron = Paint("chevron", 32, 20, [](float u, float v) {
    const float x = std::abs(u - 0.5f) * 32, y = v * 20;
    // The stroke is lowest in the middle, at y = 4, and climbs to 14.5 at x = 14; with v upwards
    // the arrow points down.
    const float d = std::abs(y - (4 + x * 0.75f));
    return Color{1, 1, 1, d < 3.2f && x < 14 ? 1.0f : 0.0f};
  });
  s.backdrop = Paint("pack_backdrop", 64, 128, [](float u, float v) {
    const float r = std::sqrt((u - 0.5f) * (u - 0.5f) * 4 + (v - 0.55f) * (v - 0.55f));
    // The dark colour is reached at r = 0.625, as 0.625 * 1.6 = 1.
    Color c = art::Mix(Color{0.45f, 0.2f, 0.7f, 1}, Color{0.06f, 0.03f, 0.12f, 1}, r * 1.6f);
    c.a = 1;
    return c;
  });

  // The card back, the foil and the backdrop get no sprite and are handed out as textures only.
  s.lockedCardSprite = Sprite::Create(s.lockedCard);
  s.padlockSprite = Sprite::Create(s.padlock);
  s.glowSprite = Sprite::Create(s.glow);
  s.raysSprite = Sprite::Create(s.rays);
  s.sparkleSprite = Sprite::Create(s.sparkle);
  s.chevronSprite = Sprite::Create(s.chevron);
  return s;
}

}  // namespace

const CollectionArtSet& CollectionArt::Get() {
  static const CollectionArtSet set = Make();
  return set;
}

}  // namespace cr
