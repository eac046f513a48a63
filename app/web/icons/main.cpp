// The page's app icons, drawn from the game's own card art: the first player line's epic card on a
// ground of its hue. Built with the web page and run by node at build time:
//   node cardrunner_icons.js OUT_DIR       writes icon-192.png, icon-512.png, apple-touch-icon.png (180)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/CardArt.h"
#include "content/Catalogue.h"

namespace {

using cr::Color;

Color Blend(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The card, fitted into the middle 80 % of the square's height, over a vertical gradient; the card's
// own transparent corners show the ground.
std::vector<std::uint8_t> Icon(const cr::Texture2D& card, float hue, int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  const Color top = cr::CardArt::Hsv(hue, 0.55f, 0.42f), bottom = cr::CardArt::Hsv(hue + 30.0f, 0.70f, 0.12f);
  const float cardH = size * 0.80f, cardW = cardH * card.width / card.height;
  const float left = (size - cardW) / 2, upper = (size - cardH) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Color c = Blend(top, bottom, (y + 0.5f) / size);
      const float u = (x + 0.5f - left) / cardW, t = (y + 0.5f - upper) / cardH;
      if (u >= 0 && u <= 1 && t >= 0 && t <= 1) {
        const Color p = card.GetPixelBilinear(u, 1.0f - t);  // v runs up, rows run down
        c = Blend(c, Color{p.r, p.g, p.b, 1}, p.a);
      }
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      o[0] = Byte(c.r), o[1] = Byte(c.g), o[2] = Byte(c.b), o[3] = 255;
    }
  }
  return out;
}

bool Save(std::vector<std::uint8_t>& pixels, int size, const std::string& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "cardrunner_icons: %s: %s\n", file.c_str(), SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cardrunner_icons OUT_DIR\n");
    return 2;
  }
  const cr::Catalogue& catalogue = cr::Catalogue::Get();
  if (catalogue.playerLines.empty()) {
    std::fprintf(stderr, "cardrunner_icons: no catalogue: %s\n", cr::Catalogue::LoadError().c_str());
    return 1;
  }
  const cr::CatalogueLine& line = catalogue.playerLines.front();
  const auto card = cr::CardArt::Card(line, 3, false, "icon");
  const std::string dir = argv[1];
  for (const auto& [size, name] :
       {std::pair{192, "icon-192.png"}, {512, "icon-512.png"}, {180, "apple-touch-icon.png"}}) {
    std::vector<std::uint8_t> pixels = Icon(*card, line.look.hue, size);
    if (!Save(pixels, size, dir + "/" + name)) return 1;
  }
  return 0;
}
