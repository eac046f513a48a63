#pragma once
// The runner stage's test scene with both result screens filled in as the game scene has them:
// EngindUI and EndingUITwo (inactive until the finish) each carry an EndingUI with a reward
// picture, a frame and a no-thanks button. Actions that load scenes must run inside a frame, as a
// button press does; InFrame() does that.
#include <functional>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "game/collection/EndingUI.h"
#include "game/flow/StageFixture.h"

namespace cr::test {

struct ResultScreenFixture : StageFixture {
  bool screensComplete = false;

  // Also between the cases of one test: a fresh engine, store and maps.
  void SetUp() override {
    mapTemplates.clear();
    screensComplete = false;
    StageFixture::SetUp();
  }

  // Loads the stage, fills in the screens and runs the first frame.
  void Start() {
    Launch();
    FillResultScreens();
    Frame();
  }

  void FillResultScreens() {
    for (const char* name : {"EngindUI", "EndingUITwo"}) {
      GameObject& screen = Obj(name);
      EndingUI& e = screen.AddComponent<EndingUI>();
      GameObject& reward = GameObject::Create("rewardImg", screen);
      reward.AddComponent<RawImage>();
      GameObject& frame = GameObject::Create("frameImg", screen);
      frame.AddComponent<RawImage>().SetEnabled(false);
      e.rewardImg = &reward;
      e.frameImg = &frame;
      e.noThanksBtn = &GameObject::Create("NoThanks", screen);
      e.isComplete = screensComplete;
    }
  }

  static EndingUI& Screen(const std::string& name) { return *Obj(name).GetComponent<EndingUI>(); }
  static std::string SceneName() { return SceneManager::GetActiveScene().name; }
  static void Show(const std::string& name, bool shown = true) { Obj(name).SetActive(shown); }

  // Runs `action` at the start of the next frame, as a press handled in that frame would.
  static void InFrame(const std::function<void()>& action) {
    const int id = Engine::Get().AddFrameStartAction(action);
    Frame();
    Engine::Get().RemoveFrameStartAction(id);
  }
  // Real-time seconds of frames.
  static void RunFor(double seconds, double dt = 0.02) {
    for (double t = 0; t < seconds - 1e-9; t += dt) Frame(dt);
  }
};

}  // namespace cr::test
