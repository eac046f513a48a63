#pragma once
// The glyphs text is drawn with, each rasterised once by SDL_ttf (white, its coverage in the alpha)
// into a few large textures of the drawing device, the pages, where every text's quads find them:
// a frame's text comes from one or two textures instead of one texture a string, and a new string
// costs no rasterisation once its characters have been seen at that size.
//
// A character the font does not have (a web build's fonts hold only the characters the game
// uses) is never asked of SDL_ttf: it is drawn as a plain box, and said once in the log. Pages are
// added as glyphs come, up to a limit; a glyph that finds no room after that is not drawn and
// full() turns true, and the owner empties the atlas at the end of the frame (Clear()), after
// which it fills again with what is on screen. Main thread only.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL_ttf.h>

#include "app/render/DrawDevice.h"

namespace cr {

struct AtlasGlyph {
  // The picture.
  int page = -1;     // -1: none (a space, a control character, or no room)
  int u = 0, v = 0;  // its top-left in its page, pixels
  int width = 0, height = 0;
  int left = 0;  // its left edge right of the pen
  int top = 0;   // its top edge above the baseline
  // What SDL_ttf's layout measures the character by (for a missing one, the font's empty glyph).
  int advance = 0;         // pixels to the next pen position, before kerning
  int minx = 0, maxx = 0;  // its box right of the pen
  int maxy = 0;            // its box's top above the baseline
  bool missing = false;    // the font has no such character: the picture is a box
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;  // a power of two: texture coordinates are exact
  static constexpr int kMaxPages = 16;

  // Pages of `pageSize` x `pageSize` pixels (a power of two), at most `maxPages`.
  explicit GlyphAtlas(DrawDevice& device, int pageSize = kPageSize, int maxPages = kMaxPages);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph of `ch` in `font`; `fontId` is the caller's number for that font and size.
  const AtlasGlyph& Get(TTF_Font* font, int fontId, char32_t ch);

  DeviceTexture* page(int i) const {
    return i >= 0 && i < pages() ? pages_[static_cast<std::size_t>(i)].texture : nullptr;
  }
  int pages() const { return static_cast<int>(pages_.size()); }
  int pageSize() const { return pageSize_; }
  std::size_t glyphs() const { return glyphs_.size(); }
  // A glyph found no room in the last page allowed.
  bool full() const { return full_; }
  // Forgets every glyph and frees the pages.
  void Clear();
  // Pages made since the start (each a device texture).
  int texturesMade() const { return texturesMade_; }

 private:
  struct Page {
    DeviceTexture* texture = nullptr;
    int x = 0, shelfY = 0, shelfHeight = 0;  // the open shelf: where the next glyph goes
  };
  AtlasGlyph Make(TTF_Font* font, int fontId, char32_t ch);
  // Finds room for a `width` x `height` picture and sends `rgba` there; false when there is none.
  bool Put(int width, int height, const std::uint8_t* rgba, AtlasGlyph& glyph);
  bool AddPage();

  DrawDevice& device_;
  int pageSize_, maxPages_;
  std::vector<Page> pages_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  std::unordered_set<char32_t> saidMissing_;
  std::vector<std::uint8_t> pixels_;
  bool full_ = false;
  int texturesMade_ = 0;
};

}  // namespace cr
