#include "app/render/TextCache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/core/Debug.h"

namespace cr {

namespace {

constexpr std::uint64_t kKeepFrames = 120;  // a countdown's old digits go after two seconds

int& TtfUsers() {
  static int users = 0;
  return users;
}

std::string FindFile(const std::vector<std::string>& names) {
  std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                   "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/usr/share/fonts/truetype"};
  if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.local/share/fonts");
  std::error_code ec;
  for (const std::string& name : names)
    for (const std::string& d : dirs) {
      const std::filesystem::path p = std::filesystem::path(d) / name;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
  return {};
}

}  // namespace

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
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(k.size));
  mix(static_cast<std::size_t>(k.bold));
  mix(static_cast<std::size_t>(k.wrap));
  mix(static_cast<std::size_t>(k.align));
  mix(static_cast<std::size_t>(k.rgb));
  return h;
}

TextCache::TextCache(DrawDevice& device) : device_(device) {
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
    it->second = TTF_OpenFont(bold ? boldPath_.c_str() : fontPath_.c_str(), pt);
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
      e.tex.width = s->w;
      e.tex.height = s->h;
      SDL_FreeSurface(s);
    }
    it = entries_.emplace(key, e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.tex;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      device_.DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cr
