#pragma once
// Generated card pictures: for every catalogue line four pictures (levels 0 to 3) and four level
// frames. Each line has its own palette and motif; each level is richer than the one below (denser
// motif, an inner border, a halo, and for the epic level gold rays and sparkles). Made once per
// process on first use and shared by every scene (textures are assets, not scene objects).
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
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 144;
  // The motifs a line's look may name (the catalogue is checked against them).
  static inline const std::vector<std::string> kMotifs{"bubbles", "flames", "leaves", "stars", "rays",
                                                       "diamonds", "crowns", "stripes", "waves"};

  static const CardArtSet& Get();
  // One picture of a line at a level (0 to 3); `special` lines get a dark, ornate background.
  static std::shared_ptr<Texture2D> Card(const CatalogueLine& line, int level, bool special, const std::string& name);
  static std::shared_ptr<Texture2D> Frame(int level);
  static Color Hsv(float hueDegrees, float s, float v, float a = 1);
};

}  // namespace cr
