#pragma once
// The game's real screens at a chosen screen size, built from content/ as the game builds them: a
// fresh engine and services, both scenes in the build list and the stage the screens need saved.
// Shared by the tests that look at what a player sees on a phone.
#include <stdexcept>
#include <string>

#include "content/GameScene.h"
#include "content/TradeScene.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/SaveKeys.h"
#include "services/Services.h"

namespace cr::test {

struct ScreenAtSize {
  // Stage 3 shows every button of the stage: album, epic, trade and card pack.
  static void Open(int width, int height, int stage = 3) {
    Engine::Reset();
    Services::Reset();
    Input::Reset();
    Debug::SetEcho(false);
    Screen::width = width;
    Screen::height = height;
    SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}, {"TradeScene", [] { BuildTradeScene(); }}});
    Save(Services::save(), kStageNum, stage);
  }
  static void Close() {
    Engine::Reset();
    Services::Reset();
    Screen::Reset();
  }

  static GameObject& Find(const std::string& path) {
    GameObject* go = Engine::Get().FindIncludingInactive(path);
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
  }
  static void Frame() { Engine::Get().Frame(1.0 / 60); }
  // The path of names from the scene's root, for messages.
  static std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
  }
};

}  // namespace cr::test
