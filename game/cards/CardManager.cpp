/*
 * Keeps the first live catalogue as the shared instance and picks card pictures from its lists:
 * the album look-ups go by the copies owned, the result look-up by the line's current level, and
 * the collection look-ups by the level asked for.
 */
#include "game/cards/CardManager.h"

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"

namespace cr {
namespace {

std::shared_ptr<Texture2D> Highest(const std::vector<int>& amount,
                                   const std::vector<std::shared_ptr<Texture2D>>& texs) {
  // Only levels 1 and 2 count: an owned epic card does not change the album picture.
  if (amount.at(2) > 0) return texs.at(2);
  if (amount.at(1) > 0) return texs.at(1);
  return texs.at(0);
}

}  // namespace

void CardManager::Awake() {
  Application::targetFrameRate = 60;
  // A live earlier catalogue keeps its place and the newcomer's whole object goes; once the
  // earlier one is destroyed, the Ref is empty and the next to wake takes over.
  if (Instance() && Instance() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

std::shared_ptr<Texture2D> CardManager::SearchSprite(int stageNum) const {
  const auto i = static_cast<std::size_t>(stageNum);
  return Highest(cardDBs.at(i).currentCardAmount, girlTextures.at(i).levelCardTexs);
}

std::shared_ptr<Texture2D> CardManager::SearchSprite(int stageNum, int dbCount) const {
  const auto k = static_cast<std::size_t>(stageNum - dbCount);
  return Highest(opponentCardDBs.at(k).currentCardAmount, specialGirlTextures.at(k).levelCardTexs);
}

std::shared_ptr<Texture2D> CardManager::SearchSprite_Result(int stageNum) const {
  const auto i = static_cast<std::size_t>(stageNum);
  const auto& texs = girlTextures.at(i).levelCardTexs;
  return texs.at(cardDBs.at(i).currentCardLevel == kEpicLevel ? kEpicLevel : kTopOrdinaryLevel);
}

std::shared_ptr<Texture2D> CardManager::CollectionSearchSprite(int stageNum, int level) const {
  return girlTextures.at(static_cast<std::size_t>(stageNum)).levelCardTexs.at(static_cast<std::size_t>(level));
}

std::shared_ptr<Texture2D> CardManager::OpponentCollectionSearchSprite(int stageNum, int dbCount, int level) const {
  return specialGirlTextures.at(static_cast<std::size_t>(stageNum - dbCount))
      .levelCardTexs.at(static_cast<std::size_t>(level));
}

}  // namespace cr
