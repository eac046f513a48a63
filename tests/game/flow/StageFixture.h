#pragma once
// A small "GameScene" for the runner stage's tests: GameManager + UIManager on one object, a
// catalogue of three player lines and two special lines, a runner with the object layout the game
// relies on, a StageText, and a MapSpawner with five one-segment maps. The save store is a fresh
// in-memory one per test; Launch() (re)loads the scene on it, as a relaunch does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Haptics.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Spline.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/cards/CardManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/MapSpawner.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/StageText.h"
#include "game/flow/UIManager.h"
#include "game/runner/Player.h"
#include "services/Services.h"

namespace cr::test {

inline std::shared_ptr<Texture2D> Tex(const std::string& name) { return Texture2D::Create(name, 2, 2); }

inline CardDB Line(std::vector<int> amount, int level = 0) {
  return CardDB{level, {10, 25, 60, 150}, std::move(amount)};
}

struct StageFixture : ::testing::Test {
  static constexpr int kLines = 3;
  static constexpr int kSpecialLines = 2;
  static constexpr int kMaps = 5;

  // The catalogue as the scene sets it (tests may change it before Launch()).
  std::vector<CardDB> catalogue{Line({1, 0, 0, 0}), Line({1, 0, 0, 0}), Line({1, 0, 0, 0})};
  std::vector<OpponentCardDB> specialCatalogue{{{30, 70, 140, 300}, {0, 0, 0, 0}}, {{35, 80, 160, 320}, {0, 0, 0, 0}}};
  std::vector<Ref<GameObject>> mapTemplates;
  bool withMaps = true;

  void SetUp() override {
    Engine::Reset();
    Services::Reset();
    Input::Reset();
    Random::Reset();
    Haptics::Reset();
    AudioSource::ClearPlayLog();
    Debug::SetEcho(false);
    Debug::Clear();
    mapTemplates.clear();
    SceneManager::SetBuildList({{"GameScene", [this] { Build(); }}, {"TradeScene", [] {}}});
  }
  void TearDown() override {
    Engine::Reset();
    Services::Reset();
  }

  SaveStore& store() { return Services::save(); }

  void Launch() {
    if (withMaps && mapTemplates.empty()) MakeMaps();
    SceneManager::LoadScene("GameScene");
  }
  // Load and run the first frame, so every Start has run.
  void LaunchAndStart() {
    Launch();
    Frame();
  }
  static void Frame(double dt = 0.02) { Engine::Get().Frame(dt); }
  static void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) Frame(dt);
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
  RawImage& CardPicture() { return *Obj("Card").GetComponent<RawImage>(); }
  RawImage& FramePicture() { return *Obj("Frame").GetComponent<RawImage>(); }
  std::shared_ptr<Texture2D> LineTex(int line, int level) {
    return cards().girlTextures[static_cast<std::size_t>(line)].levelCardTexs[static_cast<std::size_t>(level)];
  }

  void MakeMaps() {
    for (int m = 0; m < kMaps; ++m) {
      GameObject& root = Engine::Get().CreateTemplate("Map" + std::to_string(m));
      root.AddComponent<SplineComputer>().SetPoints({{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}});
      if (m == 0) {
        GameObject& first = GameObject::Create("GateRewardMoving2", root);
        GameObject::Create("GateReward", first);
        GameObject& parent = GameObject::Create("GateRewardMovingParent", root);
        GameObject::Create("GateRewardSecond", parent).SetActive(false);
      }
      mapTemplates.emplace_back(&root);
    }
  }

  void Build() {
    GameObject& canvasRoot = GameObject::Create("Canvas");
    GameObject& canvas = GameObject::Create("canvas", canvasRoot);
    auto widget = [&](const char* name, GameObject& parent, bool active = true) -> GameObject& {
      GameObject& go = GameObject::Create(name, parent);
      go.SetActive(active);
      return go;
    };
    GameObject& stageText = widget("StageText", canvas);
    stageText.AddComponent<Text>();
    stageText.AddComponent<StageText>();

    GameObject& cmObj = GameObject::Create("CardManager");
    CardManager& cm = cmObj.AddComponent<CardManager>();
    cm.cardDBs = catalogue;
    cm.opponentCardDBs = specialCatalogue;
    for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) {
      GirlTextures g;
      for (int lv = 0; lv < 4; ++lv)
        g.levelCardTexs.push_back(Tex("line" + std::to_string(i) + "_" + std::to_string(lv)));
      cm.girlTextures.push_back(g);
    }
    for (int k = 0; k < kSpecialLines; ++k) {
      SpecialGirlTextures g;
      for (int lv = 0; lv < 4; ++lv)
        g.levelCardTexs.push_back(Tex("special" + std::to_string(k) + "_" + std::to_string(lv)));
      cm.specialGirlTextures.push_back(g);
    }
    for (int lv = 0; lv < 4; ++lv) cm.frameTexture.push_back(Tex("frame" + std::to_string(lv)));

    // Runner.
    GameObject& runner = GameObject::Create("Player");
    Player& p = runner.AddComponent<Player>();
    p.follower = &runner.AddComponent<SplineFollower>();
    Animator& anim = runner.AddComponent<Animator>();
    for (const char* flag : {"Evolution", "Jump", "Final"}) anim.AddBool(flag);
    p.anim = &anim;
    p.audio = &runner.AddComponent<AudioSource>();
    p.moneySound = AudioClip::Create("money", 0.3f);
    p.upSound = AudioClip::Create("up", 0.5f);
    p.downSound = AudioClip::Create("down", 0.5f);
    p.ClapSound = AudioClip::Create("clap", 2.0f);
    GameObject& camera = GameObject::Create("Main Camera", runner);
    camera.AddComponent<Camera>();
    camera.transform().SetLocalPosition({0, 12, -20});
    camera.transform().SetLocalEulerAngles({20, 0, 0});
    p.mainCamera = &camera;
    GameObject& body = GameObject::Create("Body", runner);
    body.tag = "Player";
    for (const char* part : {"Torso", "Head", "LeftLeg", "RightLeg"}) GameObject::Create(part, body);
    GameObject& holder = GameObject::Create("CardHolder", body);
    GameObject::Create("Card", holder).AddComponent<RawImage>();
    GameObject::Create("Frame", holder).AddComponent<RawImage>();
    GameObject& flames = GameObject::Create("Flames", runner);
    for (int i = 0; i < 5; ++i) widget(("Flame" + std::to_string(i)).c_str(), flames, false);
    GameObject& effects = GameObject::Create("Effects", runner);
    auto particle = [&](const char* name) {
      GameObject& go = widget(name, effects, false);
      return Ref<ParticleSystem>(&go.AddComponent<ParticleSystem>());
    };
    p.evoParticle = particle("EvoParticle");
    p.badParticle = particle("BadParticle");
    p.goodParticle = particle("GoodParticle");

    // Game state and UI switchboard.
    // UIManager first: its stage rule starts before GameManager's card-pack rule, which wins.
    GameObject& gmObj = GameObject::Create("GameManager");
    UIManager& u = gmObj.AddComponent<UIManager>();
    GameManager& g = gmObj.AddComponent<GameManager>();
    g.cardManager = &cm;
    g.player = &p;
    u.TutoOneUI = &widget("TutoOneUI", canvas, false);
    u.CollectionButton = &widget("CollectionButton", canvas);
    u.EpicCollectionButton = &widget("EpicCollectionButton", canvas);
    u.EngindUI = &widget("EngindUI", canvasRoot, false);
    u.canvas = &canvas;
    u.adLoadFail = &widget("adLoadFail", canvasRoot, false);
    u.TradeButton = &widget("TradeButton", canvas);
    u.ReviewPanel = &widget("ReviewPanel", canvasRoot, false);
    u.EndingUITwo = &widget("EndingUITwo", canvasRoot, false);
    u.tutoTwoUI = &widget("tutoTwoUI", canvas, false);
    u.GachaCanvas = &widget("GachaCanvas", canvasRoot, false);
    u.RewardPanel = &widget("RewardPanel", canvasRoot, false);
    u.EndingClaimBtn = &widget("EndingClaimBtn", canvasRoot, false);
    u.CardPackButton = &widget("CardPackButton", canvas);
    u.CardPackButtonPannel = &widget("CardPackButtonPannel", canvasRoot, false);

    if (withMaps) {
      GameObject& spawnerObj = GameObject::Create("MapSpawner");
      spawnerObj.AddComponent<MapSpawner>().Maps = mapTemplates;
    }
  }
};

}  // namespace cr::test
