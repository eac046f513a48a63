// The window started with the network off: the alert shows, the runner is held and a drag does not
// steer it; F8 brings the network back and the run goes on in the window as it does headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window/GameWindow.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/runner/Player.h"
#include "tests/support/HeadlessOptions.h"
#include "tests/support/ScopedEnv.h"

namespace cr::test {
namespace {

void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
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
  PushMouse(SDL_MOUSEBUTTONDOWN, 200, 900);
  window.Step(1.0 / 60);
  for (int x = 200; x <= 520; x += 40) {
    PushMouse(SDL_MOUSEMOTION, x, 900);
    window.Step(1.0 / 60);
  }
  PushMouse(SDL_MOUSEBUTTONUP, 520, 900);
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
  PushMouse(SDL_MOUSEBUTTONDOWN, 200, 900);
  window.Step(1.0 / 60);
  for (int x = 200; x <= 520; x += 40) {
    PushMouse(SDL_MOUSEMOTION, x, 900);
    window.Step(1.0 / 60);
  }
  PushMouse(SDL_MOUSEBUTTONUP, 520, 900);
  window.Step(1.0 / 60);
  EXPECT_NE(player->follower->motion.offset.x, sideBefore);
  window.Finish();
}

}  // namespace
}  // namespace cr::test
