#pragma once
// Text rasterised with SDL_ttf into textures of one drawing device, cached by text, pixel size,
// weight, wrap width, alignment and colour. The colour is in the glyphs (a texture drawn with colour
// modulation takes the software renderer's slow path); callers modulate only the alpha, and only
// while it is below 1. The font is DejaVu Sans (the CR_FONT environment variable may name another
// file); when no font file is found, one clear error is logged and text is simply not drawn.
// Textures not used for a while are released at EndFrame(). Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/render/DrawDevice.h"

namespace cr {

struct TextTexture {
  DeviceTexture* texture = nullptr;  // nullptr: nothing to draw (empty text, no font)
  int width = 0, height = 0;       // pixels
  int lineHeight = 0;              // pixels per line of this font size
};

enum class TextAlign { Left, Center, Right };

class TextCache {
 public:
  explicit TextCache(DrawDevice& device);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // `pixelSize` is the line height asked for; `wrapWidth` 0 breaks only at newlines; `color`'s alpha
  // is not used.
  TextTexture Get(const std::string& text, int pixelSize, bool bold = false, int wrapWidth = 0,
                  TextAlign align = TextAlign::Left, SDL_Color color = SDL_Color{255, 255, 255, 255});
  // Pixel height of a line at this size (0 without a font).
  int LineHeight(int pixelSize, bool bold = false);
  bool hasFont() const { return !fontPath_.empty(); }
  const std::string& fontPath() const { return fontPath_; }
  void EndFrame();
  std::size_t size() const { return entries_.size(); }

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
  TTF_Font* Font(int pixelSize, bool bold);

  DrawDevice& device_;
  std::string fontPath_;
  std::string boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  Key lookup_{};  // the key of each Get, kept so that asking for a cached text allocates nothing
  std::uint64_t frame_ = 0;
};

}  // namespace cr
