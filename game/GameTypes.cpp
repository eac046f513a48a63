#include "game/GameTypes.h"

#include "engine/core/Reflect.h"
#include "game/ads/ADMob.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/runner/Player.h"

namespace cr {

void RegisterGameTypes() {
  Registry::AddInstance<GameManager>("GameManager");
  Registry::AddInstance<UIManager>("UIManager");
  Registry::AddInstance<CardManager>("CardManager");
  Registry::AddInstance<Player>("Player");
  Registry::AddInstance<ADMob>("ADMob");
}

}  // namespace cr
