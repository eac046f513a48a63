// The trade hands notice a new scene by the count of scene loads, never by where the scene sits in
// memory: the engine frees the old scene just before it makes the new one, so an allocator that
// hands the same block back (glibc's does, for a block of that size freed a moment before) puts the
// trade table's scene at the road's old address.
#include <gtest/gtest.h>

#include "app/Launcher.h"
#include "app/autopilot/TradeBot.h"
#include "engine/core/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace cr::test {
namespace {

TEST(TradeBotTest, ATableInANewSceneIsSeenWhereverTheSceneSits) {
  Debug::SetEcho(false);
  LaunchOptions o;
  o.savePath = ":memory:";
  Launcher launcher(o);
  launcher.SetContent([] {
    SceneManager::SetBuildList({{"Road", [] { GameObject::Create("Road"); }}, {"TradeScene", [] {
                                                                                 GameObject::Create("Table");
                                                                                 GameObject::Create("PlayerButtons");
                                                                               }}});
  });
  std::string error;
  ASSERT_TRUE(launcher.OpenStore(error)) << error;
  launcher.Launch();
  int loads = 0;
  Subscription count = SceneManager::sceneLoaded().Subscribe([&loads](Scene&, LoadSceneMode) { ++loads; });
  SceneManager::LoadScene(0);
  TradeBot bot;
  EXPECT_FALSE(bot.Tick(1, loads)) << "a table on the road";
  const Scene* road = &Engine::Get().activeScene();
  SceneManager::LoadScene(1);
  const bool sameAddress = road == &Engine::Get().activeScene();
  EXPECT_TRUE(bot.Tick(1, loads)) << "the table of the new scene was not looked at (its scene "
                                  << (sameAddress ? "sits where the road's was" : "has an address of its own") << ")";
  RecordProperty("scene_address_reused", sameAddress ? "yes" : "no");
  launcher.Shutdown();
}

}  // namespace
}  // namespace cr::test
