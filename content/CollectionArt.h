#pragma once
// The generated pictures of the collection screens and the card pack, besides the cards
// themselves: a locked card's cover, a padlock, the back of a pack card, the pack's foil, a soft
// glow, light rays, a sparkle, a down chevron and the pack stage's backdrop. Made once per process
// on first use; every scene load shares them.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace cr {

struct CollectionArtSet {
  std::shared_ptr<Texture2D> lockedCard;  // card-sized, a dark cover with a question mark
  std::shared_ptr<Texture2D> padlock;
  std::shared_ptr<Texture2D> cardBack;  // the back of a card in a pack
  std::shared_ptr<Texture2D> foil;      // the pack's front
  std::shared_ptr<Texture2D> glow;      // white, alpha falling off from the middle
  std::shared_ptr<Texture2D> rays;      // white rays, alpha
  std::shared_ptr<Texture2D> sparkle;   // a four-pointed star, alpha
  std::shared_ptr<Texture2D> chevron;   // a down arrow, alpha
  std::shared_ptr<Texture2D> backdrop;  // the pack stage's wall
  std::shared_ptr<Sprite> lockedCardSprite, padlockSprite, glowSprite, raysSprite, sparkleSprite, chevronSprite;
};

class CollectionArt {
 public:
  static const CollectionArtSet& Get();
};

}  // namespace cr
