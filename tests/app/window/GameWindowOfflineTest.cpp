// The window started with the network off: the alert shows, the runner is held and a drag does not
// steer it; F8 brings the network back and the run goes on in the window as it does headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window/GameWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/runner/Player.h"
#include "tests/app/window/WindowEvents.h"
#include "tests/support/HeadlessOptions.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

// A finger's drag across the screen at height y, a frame a step, released where it ends.
void Drag(GameWindow& window, int fromX, int toX, int y) {
  PushMouse(SDL_MOUSEBUTTONDOWN, fromX, y);
  window.Step(1.0 / 60);
  for (int x = fromX; x <= toX; x += 40) {
    PushMouse(SDL_MOUSEMOTION, x, y);
    window.Step(1.0 / 60);
  }
  PushMouse(SDL_MOUSEBUTTONUP, toX, y);
  window.Step(1.0 / 60);
}

TEST(GameWindowOfflineTest, OfflineHoldsTheRunnerUntilF8BringsTheNetworkBack) {
  ScopedEnv driver("SDL_VIDEODRIVER");
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  LaunchOptions o = HeadlessOptions(5);
  o.headless = false;
  o.offline = true;
  o.renderer = LaunchOptions::Renderer::Software;
  GameWindow window(o);
  if (!window.Start()) GTEST_SKIP() << "no window on this machine";
  for (int i = 0; i < 900 && SceneManager::GetActiveScene().name != "GameScene"; ++i) window.Step(1.0 / 60);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "GameScene");
  GameObject* alert = Engine::Get().FindIncludingInactive("connectionAlert");
  ASSERT_NE(alert, nullptr);
  Player* player = Player::Instance();
  ASSERT_NE(player, nullptr);

  // A drag across the screen while offline: held where it stands, not steered.
  for (int i = 0; i < 30; ++i) window.Step(1.0 / 60);
  const float sideBefore = player->follower->motion.offset.x;
  Drag(window, 200, 520, 900);
  for (int i = 0; i < 30; ++i) window.Step(1.0 / 60);
  EXPECT_TRUE(alert->activeInHierarchy());
  EXPECT_LT(player->follower->distance, 1.0f);
  EXPECT_FLOAT_EQ(player->follower->motion.offset.x, sideBefore);

  PushKey(SDLK_F8);
  for (int i = 0; i < 60; ++i) window.Step(1.0 / 60);
  EXPECT_FALSE(alert->activeInHierarchy());
  EXPECT_FALSE(player->IsStuck);
  EXPECT_GT(player->follower->distance, 10.0f) << "the run goes on once the network is back";

  // And the same drag steers now.
  Drag(window, 200, 520, 900);
  EXPECT_NE(player->follower->motion.offset.x, sideBefore);
  window.Finish();
}

}  // namespace
}  // namespace cr::test
