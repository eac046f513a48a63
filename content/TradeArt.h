#pragma once
// Generated pictures of the trade table: the felt of the table top (the two halves marked), the
// backs of the cards (an ordinary back, and the scam card's back stamped FAKE, which the unmasking
// turns up), the opponent's emoji faces and a plain backing for the cards' captions. Made once per
// process on first use, like CardArt.
#include <memory>
#include <vector>

#include "engine/render/Texture2D.h"

namespace cr {

struct TradeArtSet {
  std::shared_ptr<Texture2D> felt;
  std::shared_ptr<Texture2D> cardBack;
  std::shared_ptr<Texture2D> fakeBack;
  std::vector<std::shared_ptr<Texture2D>> angry;  // three moods, each crosser
  std::vector<std::shared_ptr<Texture2D>> smile;  // three moods, each happier
  std::shared_ptr<Texture2D> wood;
  std::shared_ptr<Texture2D> plate;  // plain white, tinted: the backing of the cards' captions
};

class TradeArt {
 public:
  static constexpr int kEmojiSize = 64;
  static const TradeArtSet& Get();
};

}  // namespace cr
