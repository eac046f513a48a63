#pragma once
// The card catalogue of a scene: the saved records of the player lines (cardDBs) and the special
// lines (opponentCardDBs), the pictures of every line by level, the level frames, and the picture
// look-ups the album, the result screen and the viewer use. The scene fills every list; whichever
// of GameManager or the trade controller is created replaces the two record lists with the saved
// ones (through CardRecords, so they always match the picture lists).
//
// Combined line index: 0 .. cardDBs.size()-1 are the player lines, then special line k is
// cardDBs.size() + k; look-ups taking a combined index also take `dbCount` = cardDBs.size().
// Look-ups expect a consistent catalogue; an index outside it throws std::out_of_range (a defect,
// logged by the frame loop).
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "game/cards/CardDB.h"
#include "game/cards/EpicGirlTextures.h"
#include "game/cards/GirlTextures.h"
#include "game/cards/OpponentCardDB.h"
#include "game/cards/SpecialGirlTextures.h"

namespace cr {

class CardManager : public MonoBehaviour {
  CR_COMPONENT(CardManager)
  CardManager() = default;
  CardManager(const CardManager&) = default;

  std::vector<CardDB> cardDBs;
  std::vector<GirlTextures> girlTextures;
  std::vector<OpponentCardDB> opponentCardDBs;
  std::vector<EpicGirlTextures> epicGirlTextures;
  std::vector<SpecialGirlTextures> specialGirlTextures;
  std::vector<std::shared_ptr<Texture2D>> frameTexture;

  static inline Ref<CardManager> instance;
  // The live catalogue, or nullptr.
  static CardManager* Instance() { return instance.get(); }

  // Creation: target frame rate 60; a second copy destroys its own object.
  void Awake() override;

  // Picture of the highest level owned (2, else 1, else 0) of player line `stageNum`.
  std::shared_ptr<Texture2D> SearchSprite(int stageNum) const;
  // The same for the special line at combined index `stageNum`.
  std::shared_ptr<Texture2D> SearchSprite(int stageNum, int dbCount) const;
  // Level-3 picture when the line's currentCardLevel is 3, else its level-2 picture.
  std::shared_ptr<Texture2D> SearchSprite_Result(int stageNum) const;
  std::shared_ptr<Texture2D> CollectionSearchSprite(int stageNum, int level) const;
  std::shared_ptr<Texture2D> OpponentCollectionSearchSprite(int stageNum, int dbCount, int level) const;

  static void DeclareFields(Fields<CardManager>& f) {
    CR_FIELD(f, cardDBs);
    CR_FIELD(f, girlTextures);
    CR_FIELD(f, opponentCardDBs);
    CR_FIELD(f, epicGirlTextures);
    CR_FIELD(f, specialGirlTextures);
    CR_FIELD(f, frameTexture);
  }
};

}  // namespace cr
