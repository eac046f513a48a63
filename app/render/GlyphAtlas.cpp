#include "app/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace cr {

namespace {

constexpr int kGlyphGap = 1;  // empty pixels around each picture, so that no neighbour shows at its edge

// Characters with no picture and no box: controls (a tab, a carriage return) take their place only.
bool IsControlCharacter(char32_t ch) { return ch < 0x20 || (ch >= 0x7f && ch < 0xa0) || ch == 0xfeff; }

std::uint64_t GlyphKey(int fontId, char32_t ch) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(fontId)) << 32 | static_cast<std::uint32_t>(ch);
}

}  // namespace

GlyphAtlas::GlyphAtlas(DrawDevice& device, int pageSize, int maxPages)
    : device_(device), pageSize_(std::max(16, pageSize)), maxPages_(std::max(1, maxPages)) {}

GlyphAtlas::~GlyphAtlas() { Clear(); }

void GlyphAtlas::Clear() {
  for (Page& p : pages_) device_.DestroyTexture(p.texture);
  pages_.clear();
  glyphs_.clear();
  full_ = false;
}

const AtlasGlyph& GlyphAtlas::Get(TTF_Font* font, int fontId, char32_t ch) {
  const std::uint64_t key = GlyphKey(fontId, ch);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, Make(font, fontId, ch)).first->second;
}

AtlasGlyph GlyphAtlas::Make(TTF_Font* font, int fontId, char32_t ch) {
  (void)fontId;
  AtlasGlyph g;
  if (!font) return g;
  // Whatever the character, SDL_ttf measures it (a missing one as the font's empty glyph), so the
  // advance is the one its layout uses.
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  const bool provided = ch <= 0x10ffff && TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch)) != 0;
  if (TTF_GlyphMetrics32(font, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = advance;
    g.minx = minx;
    g.maxx = maxx;
    g.maxy = maxy;
  }
  if (IsControlCharacter(ch)) return g;

  if (!provided) {
    // A plain box where the character would be: an outline about as high as a capital letter.
    g.missing = true;
    if (saidMissing_.insert(ch).second)
      Debug::LogWarning(
          fmt::format("The font has no glyph for U+{:04X}: it is drawn as a box", static_cast<std::uint32_t>(ch)));
    int capTop = 0;
    if (TTF_GlyphIsProvided32(font, 'H') == 0 ||
        TTF_GlyphMetrics32(font, 'H', nullptr, nullptr, nullptr, &capTop, nullptr) != 0)
      capTop = TTF_FontAscent(font) * 3 / 4;
    const int h = std::max(4, capTop);
    const int w = std::max(3, h * 3 / 5);
    const int line = std::max(1, h / 12);
    g.left = std::max(0, (g.advance - w) / 2);
    g.top = h;
    pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p =
            &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = (x < line || y < line || x >= w - line || y >= h - line) ? 255 : 0;
      }
    Put(w, h, pixels_.data(), g);
    return g;
  }

  g.left = minx;
  g.top = maxy;
  const int w = maxx - minx, h = maxy - miny;
  if (w <= 0 || h <= 0) return g;  // a space
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
  if (!s) return g;
  // SDL_ttf puts the pen where no part of the glyph lies left of the surface or above it.
  const int ascent = TTF_FontAscent(font);
  const int x0 = minx - std::min(0, minx);
  const int y0 = (ascent - maxy) - std::min(0, ascent - maxy);
  const int cw = std::min(w, s->w - x0), ch0 = std::min(h, s->h - y0);
  // SDL_ttf's blended surfaces are 32-bit with the coverage in the alpha.
  if (cw > 0 && ch0 > 0 && s->format->BytesPerPixel == 4 && s->format->Amask != 0 && SDL_LockSurface(s) == 0) {
    pixels_.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch0) * 4, 255);
    const Uint32 mask = s->format->Amask;
    const int shift = s->format->Ashift;
    for (int y = 0; y < ch0; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) + (y0 + y) * s->pitch) + x0;
      std::uint8_t* out = &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) * 4 + 3];
      for (int x = 0; x < cw; ++x, out += 4) *out = static_cast<std::uint8_t>((row[x] & mask) >> shift);
    }
    SDL_UnlockSurface(s);
    Put(cw, ch0, pixels_.data(), g);
  }
  SDL_FreeSurface(s);
  return g;
}

bool GlyphAtlas::AddPage() {
  if (pages() >= maxPages_) return false;
  DeviceTexture* t = device_.CreateTexture(pageSize_, pageSize_);
  if (!t) return false;
  ++texturesMade_;
  // A new texture's pixels are undefined: clear to transparent once.
  std::vector<std::uint8_t> clear(static_cast<std::size_t>(pageSize_) * pageSize_ * 4, 0);
  device_.UpdateTexture(t, clear.data(), pageSize_, pageSize_);
  // One solid white texel first: plain rectangles drawn between texts can join their batch.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  device_.UpdateTextureRect(t, kGlyphGap, kGlyphGap, 1, 1, white);
  device_.SetSolidTexel(t, kGlyphGap, kGlyphGap);
  pages_.push_back(Page{t, 2 * kGlyphGap + 1, kGlyphGap, 1});
  return true;
}

bool GlyphAtlas::Put(int width, int height, const std::uint8_t* rgba, AtlasGlyph& glyph) {
  if (width + 2 * kGlyphGap > pageSize_ || height + 2 * kGlyphGap > pageSize_) {
    full_ = true;
    return false;
  }
  if (pages_.empty() && !AddPage()) {
    full_ = true;
    return false;
  }
  Page* p = &pages_.back();
  if (p->x + width + kGlyphGap > pageSize_) {  // the next shelf
    p->shelfY += p->shelfHeight + kGlyphGap;
    p->shelfHeight = 0;
    p->x = kGlyphGap;
  }
  if (p->shelfY + height + kGlyphGap > pageSize_) {
    if (!AddPage()) {
      full_ = true;
      return false;
    }
    p = &pages_.back();
  }
  glyph.page = pages() - 1;
  glyph.u = p->x;
  glyph.v = p->shelfY;
  glyph.width = width;
  glyph.height = height;
  device_.UpdateTextureRect(p->texture, glyph.u, glyph.v, width, height, rgba);
  p->x += width + kGlyphGap;
  p->shelfHeight = std::max(p->shelfHeight, height);
  return true;
}

}  // namespace cr
