#pragma once
// A small 5 x 7 bitmap font for lettering drawn into generated pictures (names on cards, the label
// of a card pack): capital letters, digits, space and a few signs; other characters draw as a gap.
// Letters are written into a Texture2D's pixels with an integer scale and a colour, blended by the
// colour's alpha.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace cr {

class PixelFont {
 public:
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;
  static constexpr int kSpacing = 1;

  // Width in pixels of `text` at `scale`, with `gap` pixels between glyphs (-1: kSpacing * scale).
  static int Width(std::string_view text, int scale, int gap = -1);
  // Writes `text` with its bottom-left corner at (x, y) (pixels, y up). Lower-case letters are drawn
  // as capitals. Nothing is written outside the texture.
  static void Draw(Texture2D& tex, std::string_view text, int x, int y, int scale, Color color, int gap = -1);
  // The same, centred on x.
  static void DrawCentred(Texture2D& tex, std::string_view text, int centreX, int y, int scale, Color color,
                          int gap = -1);
};

}  // namespace cr
