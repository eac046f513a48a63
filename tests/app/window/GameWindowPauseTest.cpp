// The window's keys and window events on a stage: Esc is the stage's pause, not the app's; leaving
// the window (focus lost) is the app going to the background and coming back resumes it.
#include "app/window/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "services/Services.h"
#include "tests/app/window/WindowEvents.h"
#include "tests/support/HeadlessOptions.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

TEST(GameWindowPauseTest, EscPausesTheStageNotTheAppAndLeavingTheWindowPausesTheApp) {
  ScopedEnv driver("SDL_VIDEODRIVER");
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  LaunchOptions o = HeadlessOptions(5);
  o.headless = false;
  o.renderer = LaunchOptions::Renderer::Software;
  GameWindow window(o);
  if (!window.Start()) GTEST_SKIP() << "no window on this machine";
  for (int i = 0; i < 900 && SceneManager::GetActiveScene().name != "GameScene"; ++i) window.Step(1.0 / 60);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "GameScene");
  for (int i = 0; i < 30; ++i) window.Step(1.0 / 60);
  GameObject* panel = Engine::Get().FindIncludingInactive("PausePanel");
  ASSERT_NE(panel, nullptr);

  PushKey(SDLK_ESCAPE);
  window.Step(1.0 / 60);
  EXPECT_TRUE(panel->activeSelf()) << "Esc opens the stage's pause";
  EXPECT_FALSE(Application::isPaused()) << "the app goes on: no app-open ad on the way back";
  PushKey(SDLK_ESCAPE);
  window.Step(1.0 / 60);
  EXPECT_FALSE(panel->activeSelf());

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window.Step(1.0 / 60);
  EXPECT_TRUE(Application::isPaused()) << "another window has the player: the app is in the background";
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  window.Step(1.0 / 60);
  EXPECT_FALSE(Application::isPaused());
  window.Finish();
}

}  // namespace
}  // namespace cr::test
