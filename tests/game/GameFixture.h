#pragma once
// What the game's scene fixtures share: a fresh engine, input, random generator and in-memory save
// store for every test, lookups of the scene's objects by name, and a small catalogue whose pictures
// are named after their place ("line<i>_<level>", "special<k>_<level>", "frame<level>"). The scenes
// use the game's own runner (RunnerBuilder), so the tests see the object layout the player runs.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/render/AudioSource.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RawImage.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/runner/Player.h"
#include "services/Services.h"

namespace cr::test {

inline std::shared_ptr<Texture2D> Tex(const std::string& name) { return Texture2D::Create(name, 2, 2); }

inline CardDB Line(std::vector<int> amount, int level = 0) {
  return CardDB{level, {10, 25, 60, 150}, std::move(amount)};
}

struct GameFixture : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    Services::Reset();
    Input::Reset();
    Random::Reset();
    Haptics::Reset();
    AudioSource::ClearPlayLog();
    Debug::SetEcho(false);
    Debug::Clear();
  }
  void TearDown() override {
    Engine::Reset();
    Services::Reset();
  }

  GameManager& gm() { return *GameManager::Instance(); }
  UIManager& ui() { return *UIManager::Instance(); }
  CardManager& cards() { return *CardManager::Instance(); }
  Player& player() { return *Player::Instance(); }
  static GameObject& Obj(const std::string& name) {
    GameObject* go = Engine::Get().FindIncludingInactive(name);
    if (!go) throw std::runtime_error("no object " + name);
    return *go;
  }
  static bool Active(const std::string& name) { return Obj(name).activeInHierarchy(); }
  // The pictures of the card the runner carries.
  static RawImage& CardPicture() { return *Obj("Card").GetComponent<RawImage>(); }
  static RawImage& FramePicture() { return *Obj("Frame").GetComponent<RawImage>(); }

  // Gives `cm` these lines and special lines, a picture for each of their four levels and the four
  // level frames.
  static void FillCatalogue(CardManager& cm, const std::vector<CardDB>& lines,
                            const std::vector<OpponentCardDB>& specialLines) {
    cm.cardDBs = lines;
    cm.opponentCardDBs = specialLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      GirlTextures g;
      for (int lv = 0; lv < 4; ++lv)
        g.levelCardTexs.push_back(Tex("line" + std::to_string(i) + "_" + std::to_string(lv)));
      cm.girlTextures.push_back(g);
    }
    for (std::size_t k = 0; k < specialLines.size(); ++k) {
      SpecialGirlTextures g;
      for (int lv = 0; lv < 4; ++lv)
        g.levelCardTexs.push_back(Tex("special" + std::to_string(k) + "_" + std::to_string(lv)));
      cm.specialGirlTextures.push_back(g);
    }
    for (int lv = 0; lv < 4; ++lv) cm.frameTexture.push_back(Tex("frame" + std::to_string(lv)));
  }
};

}  // namespace cr::test
