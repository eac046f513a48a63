#include "app/render/TextCache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace cr {

namespace {

constexpr std::uint64_t kKeepFrames = 120;  // a countdown's old digits go after two seconds

constexpr char32_t kReplacement = 0xfffd;

// The next character of UTF-8 text and how many bytes it takes (at least one); a broken sequence
// is one replacement character.
std::size_t DecodeUtf8(const char* s, std::size_t left, char32_t& ch) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char b = p[0];
  std::size_t need = 0;
  if (b < 0x80) {
    ch = b;
    return 1;
  }
  if ((b & 0xe0) == 0xc0) {
    ch = b & 0x1f;
    need = 1;
  } else if ((b & 0xf0) == 0xe0) {
    ch = b & 0x0f;
    need = 2;
  } else if ((b & 0xf8) == 0xf0) {
    ch = b & 0x07;
    need = 3;
  } else {
    ch = kReplacement;
    return 1;
  }
  std::size_t n = 1;
  for (; n <= need; ++n) {
    if (n >= left || (p[n] & 0xc0) != 0x80) {
      ch = kReplacement;
      return n;
    }
    ch = ch << 6 | (p[n] & 0x3f);
  }
  if ((ch >= 0xd800 && ch <= 0xdfff) || ch == 0xfffe || ch == 0xffff || ch > 0x10ffff) ch = kReplacement;
  return n;
}

// Byte order marks take no place in SDL_ttf's layout.
bool IsByteOrderMark(char32_t ch) { return ch == 0xfeff || ch == 0xfffe; }

int FontIdOf(int pixelSize, bool bold) { return pixelSize * 2 + (bold ? 1 : 0); }

// Number of live caches: the constructor that raises it from 0 starts SDL_ttf and the destructor
// that brings it back to 0 stops it.
int& TtfUsers() {
  static int users = 0;
  return users;
}

std::string FindFile(const std::vector<std::string>& names) {
  std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                   "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts/truetype"};
  if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.local/share/fonts");
  std::error_code ec;
  // Names are the outer loop, so an earlier name in any directory wins over a later name. The
  // error_code overload turns a missing directory into false instead of an exception.
  for (const std::string& name : names)
    for (const std::string& d : dirs) {
      const std::filesystem::path p = std::filesystem::path(d) / name;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
  return {};
}

// A font file's bytes, read once for the process (empty when it cannot be read). Main thread only.
const std::vector<char>& FontBytes(const std::string& path) {
  static std::map<std::string, std::vector<char>> files;
  auto [it, inserted] = files.try_emplace(path);
  if (inserted) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.good() || in.eof()) it->second = std::move(bytes);
  }
  return it->second;
}

}  // namespace

// The lambda runs on the first call and its result is kept, even when it is empty. Changing
// CR_FONT later has no effect, and the error is logged once.
const std::string& TextCache::FindFont() {
  static const std::string path = [] {
    if (const char* env = std::getenv("CR_FONT"); env && *env) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(env, ec)) return std::string(env);
      Debug::LogWarning(fmt::format("CR_FONT names '{}', which is not a file; looking for DejaVu Sans", env));
    }
    std::string found = FindFile({"DejaVuSans.ttf"});
    if (found.empty())
      Debug::LogError(
          "No font: DejaVuSans.ttf was not found (install fonts-dejavu-core, or set CR_FONT to a .ttf "
          "file); text is not drawn");
    return found;
  }();
  return path;
}

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>{}(k.text);
  // The shifted copies of h make the order of the fields count, so swapping the values of two
  // fields normally gives another hash.
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(k.size));
  mix(static_cast<std::size_t>(k.bold));
  mix(static_cast<std::size_t>(k.wrap));
  mix(static_cast<std::size_t>(k.align));
  mix(static_cast<std::size_t>(k.rgb));
  return h;
}

TextCache::TextCache(DrawDevice& device, int atlasPageSize, int atlasPages)
    : device_(device), atlas_(device, atlasPageSize, atlasPages) {
  if (TtfUsers()++ == 0 && TTF_Init() != 0) Debug::LogError(fmt::format("SDL_ttf: {}", TTF_GetError()));
  fontPath_ = FindFont();
  if (!fontPath_.empty()) {
    const std::filesystem::path bold = std::filesystem::path(fontPath_).parent_path() / "DejaVuSans-Bold.ttf";
    std::error_code ec;
    boldPath_ = std::filesystem::is_regular_file(bold, ec) ? bold.string() : fontPath_;
  }
}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_) device_.DestroyTexture(e.tex.texture);
  atlas_.Clear();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (--TtfUsers() == 0) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  if (fontPath_.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto [it, inserted] = fonts_.try_emplace({pixelSize, bold}, nullptr);
  if (inserted) {
    // DejaVu's line is about 1.16 em: ask for the point size whose line is `pixelSize` high.
    const int pt = std::max(3, static_cast<int>(static_cast<float>(pixelSize) / 1.164f + 0.5f));
    // From the file's bytes, read once: each size is a font of its own, and opening one from the
    // file reads it again.
    const std::string& path = bold ? boldPath_ : fontPath_;
    const std::vector<char>& bytes = FontBytes(path);
    it->second = bytes.empty()
                     ? TTF_OpenFont(path.c_str(), pt)
                     : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pt);
    if (!it->second) {
      Debug::LogError(fmt::format("Can not open the font '{}': {}", fontPath_, TTF_GetError()));
    } else {
      // A fixed hinting mode keeps the text's pixels the same on every run.
      TTF_SetFontHinting(it->second, TTF_HINTING_NORMAL);
      TTF_SetFontKerning(it->second, 1);
    }
  }
  return it->second;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
  TTF_Font* f = Font(pixelSize, bold);
  return f ? TTF_FontLineSkip(f) : 0;
}

TextTexture TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                           SDL_Color color) {
  if (text.empty() || pixelSize <= 0) return {};
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return {};
  const Uint32 rgb = static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 | color.b;
  lookup_.text.assign(text);
  lookup_.size = std::clamp(pixelSize, 4, 400);
  lookup_.bold = bold;
  lookup_.wrap = std::max(0, wrapWidth);
  lookup_.align = align;
  lookup_.rgb = rgb;
  const Key& key = lookup_;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    e.tex.lineHeight = TTF_FontLineSkip(font);
    TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255},
                                                    static_cast<Uint32>(key.wrap));
    if (s) {
      e.tex.texture = device_.CreateTexture(s);
      if (e.tex.texture) ++texturesMade_;
      e.tex.width = s->w;
      e.tex.height = s->h;
      SDL_FreeSurface(s);
    }
    it = entries_.emplace(key, e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.tex;
}

const TextRun* TextCache::Layout(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  lookup_.text.assign(text);
  lookup_.size = std::clamp(pixelSize, 4, 400);
  lookup_.bold = bold;
  lookup_.wrap = std::max(0, wrapWidth);
  lookup_.align = align;
  lookup_.rgb = 0;
  auto it = runs_.find(lookup_);
  if (it == runs_.end()) {
    RunEntry e;
    Lay(font, FontIdOf(lookup_.size, bold), text, lookup_.wrap, align, e.run);
    it = runs_.emplace(lookup_, std::move(e)).first;
  }
  it->second.lastUsed = frame_;
  return it->second.run.width > 0 ? &it->second.run : nullptr;
}

namespace {

// The pen position nearest to `guess` at which a glyph makes a text whose box so far is
// [minx, maxx) as wide as `measured`; `guess` when there is none.
int PenFor(const AtlasGlyph& g, int minx, int maxx, int measured, int guess, int reach) {
  auto width = [&](int p) { return std::max({maxx, p + g.maxx, p + g.advance}) - std::min(minx, p + g.minx); };
  if (width(guess) == measured) return guess;
  for (int d = 1; d <= reach; ++d) {
    if (width(guess - d) == measured) return guess - d;
    if (width(guess + d) == measured) return guess + d;
  }
  return guess;
}

}  // namespace

int TextCache::Kerning(TTF_Font* font, int fontId, const AtlasGlyph& a, const AtlasGlyph& b, std::string_view pair) {
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fontId)) << 42 |
                            static_cast<std::uint64_t>(pair.size()) << 32 |
                            static_cast<std::uint64_t>(std::hash<std::string_view>{}(pair)&0xffffffffu);
  if (auto it = kerning_.find(key); it != kerning_.end() && it->second.pair == pair) return it->second.offset;
  std::string text(pair);
  int measured = 0, offset = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &measured, nullptr) == 0)
    offset =
        PenFor(b, std::min(0, a.minx), std::max(0, a.maxx), measured, a.advance, std::max(8, TTF_FontHeight(font))) -
        a.advance;
  kerning_[key] = Kern{std::move(text), offset};
  return offset;
}

int TextCache::LayLine(TTF_Font* font, int fontId, const char* line, std::size_t bytes) {
  // SDL_ttf's own placing of glyphs (kerning, its rounding, HarfBuzz's shaping where it is built
  // with it) is not open to us, but its measure of a text is. Each pair of characters is measured
  // once: the second's pen is where it makes the pair as wide as SDL_ttf says. A line placed so is
  // checked against SDL_ttf's width of the whole line; where they differ (shaping that is not
  // pairwise), each pen is found from the measure of the line up to it.
  const std::size_t first = pens_.size();
  const int reach = std::max(8, TTF_FontHeight(font));
  int minx = 0, maxx = 0, pen = 0, width = 0;
  const AtlasGlyph* prev = nullptr;
  std::size_t prevAt = 0;
  for (std::size_t at = 0; at < bytes;) {
    char32_t ch = 0;
    const std::size_t n = DecodeUtf8(line + at, bytes - at, ch);
    const std::size_t here = at;
    at += n;
    if (IsByteOrderMark(ch)) continue;
    const AtlasGlyph& g = atlas_.Get(font, fontId, ch);
    int x = 0;
    if (prev) {
      std::string_view pair(line + prevAt, here - prevAt);
      pairScratch_.assign(pair);
      pairScratch_.append(line + here, n);
      x = pen + Kerning(font, fontId, *prev, g, pairScratch_);
    }
    width = std::max({maxx, x + g.maxx, x + g.advance}) - std::min(minx, x + g.minx);
    pens_.push_back(Pen{&g, x});
    minx = std::min(minx, x + g.minx);
    maxx = std::max(maxx, x + g.maxx);
    pen = x + g.advance;
    prev = &g;
    prevAt = here;
  }
  if (pens_.size() - first < 2) return width;
  prefix_.assign(line, bytes);
  int measured = 0;
  if (TTF_SizeUTF8(font, prefix_.c_str(), &measured, nullptr) != 0 || measured == width) return width;

  ++slowLines_;
  minx = maxx = pen = 0;
  std::size_t k = first;
  prefix_.clear();
  for (std::size_t at = 0; at < bytes;) {
    char32_t ch = 0;
    const std::size_t n = DecodeUtf8(line + at, bytes - at, ch);
    prefix_.append(line + at, n);
    at += n;
    if (IsByteOrderMark(ch)) continue;
    const AtlasGlyph& g = *pens_[k].glyph;
    int x = 0;
    if (k > first && TTF_SizeUTF8(font, prefix_.c_str(), &measured, nullptr) == 0)
      x = PenFor(g, minx, maxx, measured, pen, reach);
    else if (k > first)
      x = pen;
    width = std::max({maxx, x + g.maxx, x + g.advance}) - std::min(minx, x + g.minx);
    pens_[k++].x = x;
    minx = std::min(minx, x + g.minx);
    maxx = std::max(maxx, x + g.maxx);
    pen = x + g.advance;
  }
  return width;
}

void TextCache::Lay(TTF_Font* font, int fontId, const std::string& text, int wrap, TextAlign align, TextRun& run) {
  int width = 0, height = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0 || width <= 0) return;  // nothing to draw

  // The lines, cut as SDL_ttf's wrapped rendering cuts them: as many characters as fit the width
  // (at least one), back to just after the last space, tab or line break among them; a line break
  // always ends a line. Without a width, lines end only at line breaks.
  struct Line {
    std::size_t begin, end;  // bytes of the text
    std::size_t firstPen = 0, pens = 0;
    int width = 0;
  };
  std::vector<Line> lines;
  const char* s = text.c_str();
  const std::size_t size = text.size();
  std::size_t at = 0;
  do {
    const std::size_t begin = at;
    std::size_t end = std::string::npos, cut = std::string::npos;
    int extent = 0, fits = 0;
    if (TTF_MeasureUTF8(font, s + at, wrap, &extent, &fits) != 0) return;
    if (wrap > 0 && fits == 0) fits = 1;
    int count = 0;
    while (at < size) {
      char32_t ch = 0;
      const std::size_t n = DecodeUtf8(s + at, size - at, ch);
      at += n;
      if (IsByteOrderMark(ch)) continue;
      ++count;
      const bool breakable = wrap > 0 ? (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') : ch == '\n';
      if (breakable) {
        cut = at;
        if (ch == '\n' || ch == '\r') {
          end = at - n;
          break;
        }
      }
      if (count == fits) break;
    }
    if (cut != std::string::npos && at < size) at = cut;
    lines.push_back(Line{begin, end != std::string::npos ? end : at});
  } while (at < size);

  pens_.clear();
  int widest = 0;
  for (Line& l : lines) {
    l.firstPen = pens_.size();
    l.width = LayLine(font, fontId, s + l.begin, l.end - l.begin);
    l.pens = pens_.size() - l.firstPen;
    widest = std::max(widest, l.width);
  }
  const int lineSkip = TTF_FontLineSkip(font);
  if (wrap == 0) {
    if (lines.size() > 1) width = widest;
  } else {
    width = lines.size() <= 1 && align == TextAlign::Left ? std::min(wrap, width) : wrap;
  }
  run.width = width;
  run.height = std::max(height, lineSkip) + lineSkip * (static_cast<int>(lines.size()) - 1);
  run.lineHeight = lineSkip;
  run.lines = static_cast<int>(lines.size());

  const int ascent = TTF_FontAscent(font);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    // A glyph reaching left of the pen's start or above the ascent moves the whole line.
    int minx = 0, miny = 0;
    for (std::size_t k = l.firstPen; k < l.firstPen + l.pens; ++k) {
      minx = std::min(minx, pens_[k].x + pens_[k].glyph->minx);
      miny = std::min(miny, ascent - pens_[k].glyph->maxy);
    }
    const int offset = align == TextAlign::Right    ? width - l.width
                       : align == TextAlign::Center ? width / 2 - l.width / 2
                                                    : 0;
    const int x0 = offset - minx, y0 = static_cast<int>(i) * lineSkip - miny + ascent;
    for (std::size_t k = l.firstPen; k < l.firstPen + l.pens; ++k) {
      const AtlasGlyph& g = *pens_[k].glyph;
      if (g.page < 0) continue;
      TextRun::Quad q{x0 + pens_[k].x + g.left, y0 - g.top, g.width, g.height, g.page, g.u, g.v};
      // What falls outside the box is cut off, as on SDL_ttf's surface.
      if (q.x < 0) {
        q.u -= q.x;
        q.width += q.x;
        q.x = 0;
      }
      if (q.y < 0) {
        q.v -= q.y;
        q.height += q.y;
        q.y = 0;
      }
      q.width = std::min(q.width, run.width - q.x);
      q.height = std::min(q.height, run.height - q.y);
      if (q.width > 0 && q.height > 0) run.quads.push_back(q);
    }
  }
  std::stable_sort(run.quads.begin(), run.quads.end(),
                   [](const TextRun::Quad& a, const TextRun::Quad& b) { return a.page < b.page; });
}

void TextCache::Draw(const TextRun& run, float x, float y, SDL_Color color) {
  if (color.a == 0) return;
  const float texel = 1.0f / static_cast<float>(atlas_.pageSize());
  for (std::size_t i = 0; i < run.quads.size();) {
    const int page = run.quads[i].page;
    vertices_.clear();
    for (; i < run.quads.size() && run.quads[i].page == page; ++i) {
      const TextRun::Quad& q = run.quads[i];
      const float x0 = x + static_cast<float>(q.x), y0 = y + static_cast<float>(q.y);
      const float x1 = x0 + static_cast<float>(q.width), y1 = y0 + static_cast<float>(q.height);
      const float u0 = static_cast<float>(q.u) * texel, v0 = static_cast<float>(q.v) * texel;
      const float u1 = static_cast<float>(q.u + q.width) * texel, v1 = static_cast<float>(q.v + q.height) * texel;
      const SDL_Vertex tl{{x0, y0}, color, {u0, v0}}, tr{{x1, y0}, color, {u1, v0}}, br{{x1, y1}, color, {u1, v1}},
          bl{{x0, y1}, color, {u0, v1}};
      vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
    }
    if (DeviceTexture* t = atlas_.page(page))
      device_.Triangles(t, Blend::Alpha, vertices_.data(), static_cast<int>(vertices_.size()));
  }
}

void TextCache::EndFrame() {
  ++frame_;
  if (atlas_.full()) {
    // Start the atlas again with what the next frames draw.
    atlas_.Clear();
    runs_.clear();
  }
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      device_.DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames)
      it = runs_.erase(it);
    else
      ++it;
  }
}

}  // namespace cr
