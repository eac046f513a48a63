/*
 * Paints the trade table's textures pixel by pixel and keeps them as one set, which Get builds on
 * its first call and returns from then on. Each painter loops over its texture and works out a
 * colour from the pixel's position. Later tests in a loop paint over earlier ones, so their order
 * decides what lies on top. Pixel y grows upwards, which is why the block letters have to be
 * flipped when they are looked up.
 */
#include "content/TradeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/ArtMath.h"
#include "content/CardArt.h"

namespace cr {
namespace {

// 5 x 7 block letters, top row first.
using BlockGlyph = std::array<const char*, 7>;
// Has only the letters of FAKE; any other character gives nullptr, which InWord leaves blank.
const BlockGlyph* GlyphOf(char c) {
  static const BlockGlyph kF = {"#####", "#....", "#....", "####.", "#....", "#....", "#...."};
  static const BlockGlyph kA = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
  static const BlockGlyph kK = {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"};
  static const BlockGlyph kE = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
  switch (c) {
    case 'F': return &kF;
    case 'A': return &kA;
    case 'K': return &kK;
    case 'E': return &kE;
    default: return nullptr;
  }
}

// Whether pixel (x, y) (y up) is inside `word` written centred on (cx, cy), `scale` pixels a dot.
bool InWord(const std::string& word, int x, int y, int cx, int cy, int scale) {
  const int n = static_cast<int>(word.size());
  // A letter takes 5 dots plus a gap of 1, and the last gap is dropped: FAKE at scale 3 is 4 * 6 *
  // 3 - 3 = 69 pixels wide and 21 high.
  const int w = n * 6 * scale - scale, h = 7 * scale;
  const int x0 = cx - w / 2, y0 = cy - h / 2;
  // Also keeps the divisions below from seeing negative offsets and the letter index inside the
  // word.
  if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h) return false;
  // Glyph rows start at the top while y starts at the bottom, so the lowest dots map to row 6.
  const int col = (x - x0) / scale, row = 6 - (y - y0) / scale;
  const int letter = col / 6, dot = col % 6;
  if (dot == 5) return false;
  const BlockGlyph* g = GlyphOf(word[static_cast<std::size_t>(letter)]);
  return g && (*g)[static_cast<std::size_t>(row)][dot] == '#';
}

std::shared_ptr<Texture2D> Felt() {
  constexpr int w = 120, h = 100;
  auto t = Texture2D::Create("trade_felt", w, h);
  const Color felt = CardArt::Hsv(150, 0.65f, 0.42f);
  const Color line = CardArt::Hsv(55, 0.35f, 0.92f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
      // The weight is 0 at the centre and nears 0.5 + 0.4 = 0.9 in the corners, which darkens the
      // felt outwards.
      Color c = art::Mix(felt, CardArt::Hsv(150, 0.7f, 0.30f), std::abs(u - 0.5f) + std::abs(v - 0.5f) * 0.8f);
      // Weave.
      if ((x + y) % 4 == 0) c = art::Mix(c, Color{0, 0, 0, 1}, 0.06f);
      // The border and the line between the two halves, with a ring in the middle.
      const float edge = std::min(std::min(u, 1 - u) * w, std::min(v, 1 - v) * h);
      // Scaling back to pixels before measuring keeps the ring a circle of radius 9 although the
      // texture is not square.
      const float ring = std::abs(std::hypot((u - 0.5f) * w, (v - 0.5f) * h) - 9.0f);
      // Pixel centres lie at halves, so the border covers the distances 3.5 and 4.5, two pixels
      // wide, and the middle line covers the two rows beside the centre.
      if ((edge > 3 && edge < 4.6f) || std::abs(v - 0.5f) * h < 0.6f || ring < 0.7f) c = art::Mix(c, line, 0.75f);
      c.a = 1;
      t->SetPixel(x, y, c);
    }
  return t;
}

std::shared_ptr<Texture2D> Wood() {
  constexpr int w = 64, h = 64;
  auto t = Texture2D::Create("trade_wood", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Stretches the outer sine to 0 .. 1 as a mix weight. It repeats about every 7 rows, and the
      // inner sine shifts it along x so the grain lines wave.
      const float grain = 0.5f + 0.5f * std::sin(static_cast<float>(y) * 0.9f + 2.5f * std::sin(x * 0.15f));
      Color c = art::Mix(CardArt::Hsv(25, 0.65f, 0.30f), CardArt::Hsv(28, 0.6f, 0.45f), grain);
      c.a = 1;
      t->SetPixel(x, y, c);
    }
  return t;
}

std::shared_ptr<Texture2D> Back(bool fake) {
  const int w = CardArt::kWidth, h = CardArt::kHeight;
  auto t = Texture2D::Create(fake ? "card_back_fake" : "card_back", w, h);
  const Color base = fake ? Color{0.72f, 0.08f, 0.1f, 1} : CardArt::Hsv(225, 0.6f, 0.45f);
  const Color stripe = fake ? Color{0.12f, 0.05f, 0.05f, 1} : CardArt::Hsv(225, 0.5f, 0.7f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // 0 on the outermost pixels, so the test for edge below 5 gives a rim five pixels wide.
      const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      Color c = base;
      // The fake back gets diagonal bands 8 pixels wide; the ordinary one gets a small diamond in
      // the middle of each 16-pixel cell.
      if (fake ? ((x + y) / 8) % 2 == 0 : (std::abs((x % 16) - 8) + std::abs((y % 16) - 8)) < 4)
        c = art::Mix(c, stripe, 0.5f);
      if (edge < 5) c = Color{0.95f, 0.95f, 0.92f, 1};
      if (fake) {
        // The stamp: a dark band with FAKE in white across the middle.
        if (std::abs(y - h / 2) < 18 && edge >= 5) c = Color{0.1f, 0.02f, 0.02f, 1};
        // Drawn after the band, which would otherwise cover the letters.
        if (InWord("FAKE", x, y, w / 2, h / 2, 3)) c = Color{1, 1, 1, 1};
      }
      t->SetPixel(x, y, c);
    }
  return t;
}

// A round face: `mood` below 0 angry (-1 .. -3, crosser), above 0 happy (1 .. 3, happier).
std::shared_ptr<Texture2D> Face(int mood, const std::string& name) {
  constexpr int s = TradeArt::kEmojiSize;
  auto t = Texture2D::Create(name, s, s);
  const bool angry = mood < 0;
  const int m = std::abs(mood);
  const Color skin =
      angry ? art::Mix(Color{1, 0.62f, 0.15f, 1}, Color{0.9f, 0.12f, 0.08f, 1}, 0.35f * m) : Color{1, 0.84f, 0.2f, 1};
  const Color ink{0.22f, 0.1f, 0.05f, 1};
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Maps pixel centres to -1 .. 1 with the face's middle at 0, so the features below do not
      // depend on the texture size.
      const float u = (static_cast<float>(x) + 0.5f) / s * 2 - 1, v = (static_cast<float>(y) + 0.5f) / s * 2 - 1;
      const float r = std::hypot(u, v);
      Color c{0, 0, 0, 0};
      const float inside = art::Smooth(0.97f, 0.9f, r);
      if (inside <= 0) {
        t->SetPixel(x, y, c);
        continue;
      }
      // A highlight at the upper left, 35% white at its centre and gone at a distance of 0.35.
      c = art::Mix(skin, Color{1, 1, 1, 1}, std::max(0.0f, 0.35f - std::hypot(u + 0.35f, v - 0.4f)));
      if (r > 0.86f) c = art::Mix(c, ink, 0.7f);  // outline
      // Eyes.
      for (float ex : {-0.32f, 0.32f}) {
        // Below 1 inside an upright ellipse, the plain eye that the two happier smiles replace.
        const float d = std::hypot((u - ex) / 0.11f, (v - 0.18f) / 0.16f);
        if (!angry && m == 3) {
          // Star eyes.
          const float ang = std::atan2(v - 0.18f, u - ex);
          const float rr = std::hypot(u - ex, v - 0.18f);
          // The limit swings between 0.05 and 0.19 five times around the eye, which makes five
          // points.
          if (rr < 0.12f + 0.07f * std::cos(ang * 5)) c = Color{0.95f, 0.3f, 0.4f, 1};
        } else if (!angry && m == 2) {
          // Happy closed eyes: arcs.
          if (std::abs(std::hypot(u - ex, v - 0.12f) - 0.13f) < 0.035f && v > 0.12f) c = ink;
        } else if (d < 1) {
          c = ink;
        }
      }
      if (angry) {
        // Brows slanting down to the middle, steeper when crosser.
        for (float side : {-1.0f, 1.0f}) {
          const float bu = u * side;
          const float slope = 0.35f + 0.15f * m;
          // bu mirrors one side onto the other, so one formula serves both brows. The outer end
          // stays at 0.42; the inner end at bu 0.12 drops to about 0.21 for mood 1 and 0.08 for
          // mood 3.
          const float by = 0.42f - slope * (0.55f - bu);
          if (bu > 0.12f && bu < 0.55f && std::abs(v - by) < 0.05f) c = ink;
        }
        // Frown; teeth shown from the second mood on.
        const float mouth = std::abs(std::hypot(u, v + 0.75f) - 0.42f);
        if (m >= 2 && std::abs(u) < 0.3f && v > -0.48f && v < -0.3f) {
          c = (static_cast<int>((u + 1) * 20) % 3 == 0) ? ink : Color{1, 1, 1, 1};
        } else if (mouth < 0.04f && v > -0.45f && std::abs(u) < 0.35f) {
          // The upper arc of a circle centred below the mouth, so its ends turn down.
          c = ink;
        }
        if (m == 3 && std::abs(std::hypot(u - 0.62f, v - 0.75f) - 0.1f) < 0.04f) c = Color{1, 1, 1, 1};  // steam
      } else {
        // Smile, wider and open from the second mood on.
        const float d = std::hypot(u, v + 0.05f);
        // Mood 1 keeps only the rim between 0.47 and 0.55 as a line; from mood 2 the inner limit
        // is 0 and the whole lower part fills.
        if (v < -0.1f && d < 0.55f && d > (m >= 2 ? 0.0f : 0.47f)) c = m >= 2 ? Color{0.55f, 0.12f, 0.12f, 1} : ink;
        if (m >= 2 && v < -0.1f && v > -0.22f && d < 0.55f) c = Color{1, 1, 1, 1};  // teeth
      }
      // Set last because the features above assign whole colours with alpha 1, which would undo
      // the soft rim.
      c.a = inside;
      t->SetPixel(x, y, c);
    }
  return t;
}

}  // namespace

const TradeArtSet& TradeArt::Get() {
  static const TradeArtSet set = [] {
    TradeArtSet s;
    s.felt = Felt();
    s.wood = Wood();
    s.cardBack = Back(false);
    s.fakeBack = Back(true);
    s.plate = Texture2D::Create("trade_plate", 4, 4);
    s.plate->Fill(Color{1, 1, 1, 1});
    // Mood m lands at index m - 1, so both lists run from the mildest face to the strongest.
    for (int m = 1; m <= 3; ++m) {
      s.angry.push_back(Face(-m, "emoji_angry" + std::to_string(m)));
      s.smile.push_back(Face(m, "emoji_smile" + std::to_string(m)));
    }
    return s;
  }();
  return set;
}

}  // namespace cr
