/*
 * Turns text into blended pixels from a constant table of glyph patterns. Draw walks the text byte
 * by byte, looks each one up with Find, paints every set cell as a scale-by-scale square through
 * BlendPixel, and moves the pen on by one fixed cell. Width computes the same advance without
 * drawing, and DrawCentred relies on the two agreeing. The only state changed is the texture
 * passed in.
 */
#include "content/PixelFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cr {
namespace {

// Rows top to bottom, '#' set.
struct Glyph {
  char c;
  // Each row needs five characters, because Draw indexes columns 0 to 4 without checking the
  // string's length.
  const char* rows[7];
};

// Letters must be entered as capitals: Find raises the character before comparing, so a lower-case
// entry would never match.
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
};

const Glyph* Find(char c) {
  // toupper is undefined for negative values other than EOF, and a plain char may be signed, hence
  // the cast to unsigned char first.
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == up) return &g;
  // Space has no entry and ends here too; Draw then paints nothing but still advances the pen.
  return nullptr;
}

void BlendPixel(Texture2D& tex, int x, int y, Color c) {
  // Clipping is done per pixel, so text partly outside the texture keeps its visible part.
  if (x < 0 || y < 0 || x >= tex.width || y >= tex.height) return;
  const std::size_t o = tex.Offset(x, y);
  const float a = c.a;
  auto mix = [&](std::size_t i, float v) {
    const float old = static_cast<float>(tex.pixels[o + i]) / 255.0f;
    // Moves the stored channel toward the new value by alpha: 0.2 toward 1.0 at alpha 0.5 gives
    // 0.6.
    tex.pixels[o + i] = math::ToByte(old + (v - old) * a);
  };
  mix(0, c.r);
  mix(1, c.g);
  mix(2, c.b);
  const float oldA = static_cast<float>(tex.pixels[o + 3]) / 255.0f;
  // Coverage accumulates and never drops: alpha 0.5 drawn over 0.5 gives 0.75.
  tex.pixels[o + 3] = math::ToByte(oldA + (1 - oldA) * a);
}

}  // namespace

int PixelFont::Width(std::string_view text, int scale, int gap) {
  if (text.empty()) return 0;
  if (gap < 0) gap = kSpacing * scale;
  // The last glyph has no gap after it, so one is taken off: two characters at scale 2 with the
  // default gap of 2 give 2 * (10 + 2) - 2 = 22. The count is in bytes, as in Draw.
  return static_cast<int>(text.size()) * (kGlyphWidth * scale + gap) - gap;
}

void PixelFont::Draw(Texture2D& tex, std::string_view text, int x, int y, int scale, Color color, int gap) {
  // Any negative gap selects the default, not just -1. Width has the same rule, and both must
  // change together or centred text shifts.
  if (gap < 0) gap = kSpacing * scale;
  int penX = x;
  for (char ch : text) {
    if (const Glyph* g = Find(ch)) {
      for (int row = 0; row < kGlyphHeight; ++row) {
        const char* bits = g->rows[row];
        // Row 0 is the glyph's top while y grows upward, so rows are flipped: at scale 2 and y =
        // 10, row 0 starts at 22 and row 6 at 10.
        const int py = y + (kGlyphHeight - 1 - row) * scale;
        for (int col = 0; col < kGlyphWidth; ++col) {
          if (bits[col] != '#') continue;
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) BlendPixel(tex, penX + col * scale + sx, py + sy, color);
        }
      }
    }
    // Outside the lookup's if, so an unknown character still takes a full cell and the drawn text
    // keeps to Width.
    penX += kGlyphWidth * scale + gap;
  }
  // Once per call, after the last pixel is written, rather than once per pixel.
  tex.MarkChanged();
}

void PixelFont::DrawCentred(Texture2D& tex, std::string_view text, int centreX, int y, int scale, Color color,
                            int gap) {
  // Width gets the gap unresolved and applies the same default as Draw. A 22-pixel text centred on
  // 100 starts at 89.
  Draw(tex, text, centreX - Width(text, scale, gap) / 2, y, scale, color, gap);
}

}  // namespace cr
