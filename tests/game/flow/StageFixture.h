#pragma once
// A small "GameScene" for the runner stage's tests: GameManager + UIManager on one object, a
// catalogue of three player lines and two special lines, the game's runner, a StageText, and a
// MapSpawner with five one-segment maps. The save store is a fresh in-memory one per test;
// Launch() (re)loads the scene on it, as a relaunch does.
#include <memory>
#include <string>
#include <vector>

#include "content/RunnerBuilder.h"
#include "engine/core/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Spline.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/SaveKeys.h"
#include "game/flow/MapSpawner.h"
#include "game/flow/StageText.h"

namespace cr::test {

struct StageFixture : GameFixture {
  static constexpr int kLines = 3;
  static constexpr int kSpecialLines = 2;
  static constexpr int kMaps = 5;

  // The catalogue as the scene sets it (tests may change it before Launch()).
  std::vector<CardDB> catalogue{Line({1, 0, 0, 0}), Line({1, 0, 0, 0}), Line({1, 0, 0, 0})};
  std::vector<OpponentCardDB> specialCatalogue{{{30, 70, 140, 300}, {0, 0, 0, 0}}, {{35, 80, 160, 320}, {0, 0, 0, 0}}};
  std::vector<Ref<GameObject>> mapTemplates;
  bool withMaps = true;

  void SetUp() override {
    GameFixture::SetUp();
    mapTemplates.clear();
    SceneManager::SetBuildList({{"GameScene", [this] { Build(); }}, {"TradeScene", [] {}}});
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
    FillCatalogue(cm, catalogue, specialCatalogue);

    Player& p = RunnerBuilder::Build();
    // The steering tests measure the camera's lean from a pitch of 20 degrees.
    p.mainCamera->transform().SetLocalEulerAngles({20, 0, 0});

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
