#pragma once
// Generated card pictures: for every catalogue line four pictures (levels 0 to 3) and four level
// frames. Each line is a character of its own: its palette (the line's hue), its outline (hair
// style: long, bob, spiky, twin tails, ...), its emblem on the chest and pattern behind (the
// line's motif), and its name on a plate. Each level is visibly richer than the one below: level 0
// a plain ground; level 1 the motif pattern and trimmed clothes; level 2 a halo, a ribbon and a
// silver border; the epic level gold rays, sparkles, a tiara, a gold border with corner gems and a
// holographic sheen. Stars in the corner count the level. Special lines (the rivals' cards) stand
// against a starry night with glowing eyes and gold trim. Made once per process, on first use, each
// picture painted when it is first needed (or a few rows a frame before), and shared by every scene
// (textures are assets, not scene objects).
#include <memory>
#include <vector>

#include "content/Catalogue.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace cr {

struct CardArtSet {
  std::vector<std::vector<std::shared_ptr<Texture2D>>> player;   // [line][level]
  std::vector<std::vector<std::shared_ptr<Texture2D>>> special;  // [line][level]
  std::vector<std::shared_ptr<Texture2D>> frames;                // [level]
  std::vector<std::shared_ptr<Sprite>> epicSlides;               // epic pictures of the player lines
};

class CardArt {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 240;

  static const CardArtSet& Get();
  // One picture of a line at a level (0 to 3); `special` lines get a dark, ornate look. `index`
  // (the line's place in its list) picks a hair style for a line that names none.
  static std::shared_ptr<Texture2D> Card(const CatalogueLine& line, int level, bool special, const std::string& name,
                                         std::size_t index = 0);
  // The same picture, painted later: when it is first shown or read, or a few rows a frame before
  // (Texture2D::PaintLater).
  static std::shared_ptr<Texture2D> LaterCard(const CatalogueLine& line, int level, bool special,
                                              const std::string& name, std::size_t index = 0);
  static std::shared_ptr<Texture2D> Frame(int level);
  // The box of a card's name plate, in pixels from the bottom-left (the lettering stays inside it).
  static Rect PlateRect();
  static Color Hsv(float hueDegrees, float s, float v, float a = 1);
};

}  // namespace cr
