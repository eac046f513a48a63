#pragma once
// A small game for the scenario runner's tests, independent of the real content:
//   build index 0 "Loading": logs "loading done" and loads index 1 on its third frame;
//   build index 1 "GameScene": a canvas with the buttons "Menu/Continue" (counts taps), "Off"
//   (inactive), "Hidden" (covered by "Cover"), "View/Clipped" (past its masked view's edge), a label
//   "StageText" ("STAGE 1"), and the object
//   "Counter" (class-wide instance "Counter": taps, frames, movedX, maxTouches, online, speed, list,
//   target).
// Counter logs one random draw when it starts ("draw N"), so a seed shows in `dump log`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenario/ScenarioRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "services/Services.h"

namespace cr::test {

class Counter : public MonoBehaviour {
  CR_COMPONENT(Counter)
  static inline Counter* instance = nullptr;
  static Counter* Instance() { return instance; }

  int taps = 0;
  int frames = 0;
  float movedX = 0;
  int maxTouches = 0;
  bool online = false;  // the network as the game saw it on the last frame
  float speed = 0.1f;
  std::vector<int> list{4, 5, 6};
  Ref<GameObject> target;

  void Awake() override { instance = this; }
  void Start() override { Debug::Logf("draw {}", Random::Range(0, 1000000)); }
  void Update() override {
    ++frames;
    online = Application::internetReachability() != NetworkReachability::NotReachable;
    maxTouches = std::max(maxTouches, Input::touchCount());
    if (Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved)
      movedX += Input::GetTouch(0).deltaPosition.x;
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  static void DeclareFields(Fields<Counter>& f) {
    CR_FIELD(f, taps);
    CR_FIELD(f, frames);
    CR_FIELD(f, movedX);
    CR_FIELD(f, maxTouches);
    CR_FIELD(f, online);
    CR_FIELD(f, speed);
    CR_FIELD(f, list);
    CR_FIELD(f, target);
  }
};

class Loader : public MonoBehaviour {
  CR_COMPONENT(Loader)
  int frames = 0;
  void Update() override {
    if (++frames == 3) {
      Debug::Log("loading done");
      SceneManager::LoadScene(1);
    }
  }
};

inline void BuildFixtureGame() {
  Registry::AddInstance<Counter>("Counter");
  SceneManager::SetBuildList({
      {"Loading", [] { GameObject::Create("Loader").AddComponent<Loader>(); }},
      {"GameScene",
       [] {
         Counter& counter = GameObject::Create("Counter").AddComponent<Counter>();
         GameObject& canvas = GameObject::Create("Canvas");
         canvas.AddComponent<Canvas>();
         canvas.AddComponent<RectTransform>();
         GameObject& menu = MakeElement(canvas, "Menu", {360, 640}, {720, 1280});
         GameObject& cont = MakeElement(menu, "Continue", {360, 900});
         cont.AddComponent<Image>();
         cont.AddComponent<Button>().onClick.AddListener([&counter] {
           ++counter.taps;
           Debug::Log("Continue pressed");
         });
         GameObject& off = MakeElement(canvas, "Off", {360, 700});
         off.AddComponent<Image>();
         off.AddComponent<Button>();
         off.SetActive(false);
         GameObject& hidden = MakeElement(canvas, "Hidden", {360, 300});
         hidden.AddComponent<Image>();
         hidden.AddComponent<Button>().onClick.AddListener([] { Debug::Log("Hidden pressed"); });
         MakeElement(canvas, "Cover", {360, 300}, {400, 200}).AddComponent<Image>();
         MakeElement(canvas, "StageText", {360, 1200}).AddComponent<Text>("STAGE 1");
         GameObject& view = MakeElement(canvas, "View", {100, 1100}, {200, 100});
         view.AddComponent<RectMask2D>();
         GameObject& clipped = MakeElement(view, "Clipped", {300, 50});
         clipped.AddComponent<Image>();
         clipped.AddComponent<Button>();
         counter.target = &cont;
       }},
  });
}

struct ScenarioTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    Debug::SetEcho(false);
  }
  void TearDown() override { Engine::Reset(); }
  static ScenarioResult Run(const std::string& script, LaunchOptions options = {}) {
    options.savePath = ":memory:";
    ScenarioRunner runner(options, "test.scn");
    runner.SetContent(BuildFixtureGame);
    return runner.Run(script);
  }
};

}  // namespace cr::test
