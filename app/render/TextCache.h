#pragma once
// Text in the fonts of the game (DejaVu Sans and its bold; the CR_FONT environment variable may name
// another regular file), at a pixel size, wrapped at a width and aligned as SDL_ttf's wrapped
// rendering lays it out. When no font file is found, one clear error is logged and text is simply
// not drawn. Main thread only.
//
// Two ways to draw it:
//   Layout() + Draw(): the text's glyphs from the glyph atlas as quads, in any colour — what the UI,
//     the overlays and the world's labels use (the world places a run's quads in the label's plane
//     itself), so all of a frame's text comes from one or two textures and a new string needs no
//     rasterising. Layouts are cached by text, size, weight, wrap width and alignment.
//   Get(): the whole text rasterised by SDL_ttf into a texture of its own, cached by text, size,
//     weight, wrap width, alignment and colour — SDL_ttf's own picture of a string, which the
//     atlas's text is measured against.
// What is not used for a while is released at EndFrame().
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/render/DrawDevice.h"
#include "app/render/GlyphAtlas.h"

namespace cr {

struct TextTexture {
  DeviceTexture* texture = nullptr;  // nullptr: nothing to draw (empty text, no font)
  int width = 0, height = 0;       // pixels
  int lineHeight = 0;              // pixels per line of this font size
};

enum class TextAlign { Left, Center, Right };

// A text laid out: the size of its box and where each glyph's picture goes in it.
struct TextRun {
  struct Quad {
    int x = 0, y = 0, width = 0, height = 0;  // in the box, pixels from its top-left
    int page = 0, u = 0, v = 0;               // the picture in the atlas
  };
  int width = 0, height = 0;  // pixels
  int lineHeight = 0;         // pixels per line of this font size
  int lines = 0;
  std::vector<Quad> quads;  // grouped by page
};

class TextCache {
 public:
  // The glyph atlas's pages: `atlasPageSize` pixels square, at most `atlasPages`.
  explicit TextCache(DrawDevice& device, int atlasPageSize = GlyphAtlas::kPageSize,
                     int atlasPages = GlyphAtlas::kMaxPages);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // `pixelSize` is the line height asked for; `wrapWidth` 0 breaks only at newlines. nullptr: nothing
  // to draw (an empty text, no font). The run stays valid until EndFrame().
  const TextRun* Layout(const std::string& text, int pixelSize, bool bold = false, int wrapWidth = 0,
                        TextAlign align = TextAlign::Left);
  // Draws `run` with its box's top-left at (`x`, `y`) target pixels (whole pixels: glyphs are
  // copied, not resampled), in `color` (its alpha too).
  void Draw(const TextRun& run, float x, float y, SDL_Color color);

  // As Layout(), rasterised into a texture of its own; `color`'s alpha is not used.
  TextTexture Get(const std::string& text, int pixelSize, bool bold = false, int wrapWidth = 0,
                  TextAlign align = TextAlign::Left, SDL_Color color = SDL_Color{255, 255, 255, 255});
  // Pixel height of a line at this size (0 without a font).
  int LineHeight(int pixelSize, bool bold = false);
  bool hasFont() const { return !fontPath_.empty(); }
  const std::string& fontPath() const { return fontPath_; }
  void EndFrame();
  // Texts with a texture of their own / laid out texts held.
  std::size_t size() const { return entries_.size(); }
  std::size_t runs() const { return runs_.size(); }
  const GlyphAtlas& atlas() const { return atlas_; }
  // Lines whose glyphs had to be placed one measure at a time (shaping that is not pairwise).
  int slowLines() const { return slowLines_; }
  // Device textures made since the start: the atlas's pages and the texts' own.
  int texturesMade() const { return texturesMade_ + atlas_.texturesMade(); }

  // Where the regular font was found, or "" (searched once per process).
  static const std::string& FindFont();

 private:
  struct Key {
    std::string text;
    int size;
    bool bold;
    int wrap;
    TextAlign align;
    Uint32 rgb;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    TextTexture tex;
    std::uint64_t lastUsed = 0;
  };
  struct RunEntry {
    TextRun run;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* Font(int pixelSize, bool bold);
  void Lay(TTF_Font* font, int fontId, const std::string& text, int wrap, TextAlign align, TextRun& run);
  // One line's glyphs at their pen positions, as SDL_ttf places them; returns the line's width.
  int LayLine(TTF_Font* font, int fontId, const char* line, std::size_t bytes);
  // How far SDL_ttf moves glyph `b` from where `a`'s advance puts it, when `pair` (their UTF-8) is drawn.
  int Kerning(TTF_Font* font, int fontId, const AtlasGlyph& a, const AtlasGlyph& b, std::string_view pair);

  DrawDevice& device_;
  std::string fontPath_;
  std::string boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<Key, RunEntry, KeyHash> runs_;
  GlyphAtlas atlas_;
  int texturesMade_ = 0;
  // Scratch of the layout and of drawing.
  struct Pen {
    const AtlasGlyph* glyph;
    int x;
  };
  std::vector<Pen> pens_;
  std::string prefix_, pairScratch_;
  struct Kern {
    std::string pair;
    int offset = 0;
  };
  std::unordered_map<std::uint64_t, Kern> kerning_;  // by font and the pair's hash
  int slowLines_ = 0;
  std::vector<SDL_Vertex> vertices_;
  Key lookup_{};  // the key of each Get, kept so that asking for a cached text allocates nothing
  std::uint64_t frame_ = 0;
};

}  // namespace cr
