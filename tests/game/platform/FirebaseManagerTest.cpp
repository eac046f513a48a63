/*
 * Follows the manager from its dependency check to its subscriptions, using the simulated
 * analytics service as the witness. When the check succeeds, one event is logged and the token and
 * message handlers are attached; with another status the manager logs an error and goes no
 * further. The service has to be configured before Launch(), because the check begins with the
 * scene. RunFor then lets the answers arrive and be logged.
 */
#include "game/platform/FirebaseManager.h"

#include "PlatformFixture.h"
#include "engine/scene/GameObject.h"

namespace cr::test {
namespace {

struct FirebaseManagerTest : PlatformFixture {
  // The empty Next scene gives a test somewhere to go, to see whether the manager outlives Boot.
  void Launch() {
    SceneManager::SetBuildList({{"Boot", [] { GameObject::Create("FirebaseManager").AddComponent<FirebaseManager>(); }},
                                {"Next", [] {}}});
    SceneManager::LoadScene("Boot");
  }
};

TEST_F(FirebaseManagerTest, WithItsDependenciesAvailableItLogsOneEventAndListensForPushes) {
  Launch();
  RunFor(1);
  EXPECT_EQ(analytics->dependencyChecks(), 1);
  EXPECT_EQ(analytics->loggedEvents(), std::vector<std::string>{"Analytics test"});
  EXPECT_EQ(analytics->tokenSubscribers(), 1);
  EXPECT_EQ(analytics->messageSubscribers(), 1);
  EXPECT_EQ(Count("Firebase Initialized"), 1);
  ASSERT_NE(FirebaseManager::Instance(), nullptr);
  EXPECT_NE(FirebaseManager::Instance()->_app, nullptr);
  // The token's arrival is logged, its value never.
  EXPECT_EQ(Count("[FIREBASE] Push token received."), 1);
  EXPECT_FALSE(Debug::Contains(analytics->token()));
}

// The parameter serves twice: it configures the service as "status=..." and must then appear word
// for word in the error line.
struct FirebaseStatusTest : FirebaseManagerTest, ::testing::WithParamInterface<const char*> {};

TEST_P(FirebaseStatusTest, AnyOtherStatusIsLoggedByNameAndNothingIsSubscribed) {
  const std::string status = GetParam();
  std::string error;
  ASSERT_TRUE(analytics->Configure("status=" + status, error)) << error;
  Launch();
  RunFor(1);
  EXPECT_EQ(Count("[FIREBASE] Could not resolve all dependecies: " + status, LogLevel::Error), 1);
  EXPECT_TRUE(analytics->loggedEvents().empty());
  EXPECT_EQ(analytics->tokenSubscribers(), 0);
  EXPECT_EQ(analytics->messageSubscribers(), 0);
  EXPECT_EQ(Count("Firebase Initialized"), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, FirebaseStatusTest,
                         ::testing::Values("UnavailableMissing", "UnavailableUpdating", "UnavailableOther"));

TEST_F(FirebaseManagerTest, ASecondCopyDestroysItselfAndTheFirstKeepsItsSubscriptions) {
  Launch();
  RunFor(1);
  FirebaseManager* first = FirebaseManager::Instance();
  SceneManager::LoadScene("Next");
  Tick();
  EXPECT_EQ(FirebaseManager::Instance(), first) << "kept across the load";
  // Boot is loaded a second time while the first manager is still alive, so its builder makes a
  // duplicate. A dependency check count that stays at 1 shows that the duplicate went away before
  // starting any work of its own.
  SceneManager::SetBuildList({{"Boot", [] { GameObject::Create("FirebaseManager").AddComponent<FirebaseManager>(); }}});
  SceneManager::LoadScene("Boot");
  RunFor(1);
  EXPECT_EQ(FirebaseManager::Instance(), first);
  int copies = 0;
  for (GameObject* go : Engine::Get().AllObjects(true))
    if (go->name == "FirebaseManager") ++copies;
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(analytics->dependencyChecks(), 1);
  EXPECT_EQ(analytics->tokenSubscribers(), 1);
  EXPECT_EQ(analytics->messageSubscribers(), 1);
  EXPECT_EQ(analytics->loggedEvents().size(), 1u);
}

TEST_F(FirebaseManagerTest, OnlyAMessageWithANotificationIsLogged) {
  Launch();
  RunFor(1);
  // A message without a notification and an empty message both come first, so the zero count
  // covers the two of them. RunFor(0.1) is six frames, time for a delivery to reach the log.
  analytics->InjectMessage(PushMessage{"promo", std::nullopt});
  analytics->InjectMessage(std::nullopt);
  RunFor(0.1);
  EXPECT_EQ(Count("[FIREBASE] From:"), 0);
  analytics->InjectMessage(PushMessage{"promo", PushNotification{"New cards", "Three epic cards wait for you"}});
  RunFor(0.1);
  EXPECT_EQ(Count("[FIREBASE] From: promo, Title: New cards, Text: Three epic cards wait for you"), 1);
}

}  // namespace
}  // namespace cr::test
