/*
 * Runs the simulated analytics service on a hand-moved clock and checks its dependency check, its
 * event file, its push token and its injected messages. Each test gets an empty directory, used
 * when the service is given file paths. Calls that answer later are followed by Advance, which
 * returns after the answers due have been delivered, so the test can then read what the handlers
 * stored.
 */
#include "services/analytics/SimulatedAnalytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace cr {
namespace {

struct SimulatedAnalyticsThreadTest : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    // The test's name is part of the path, so tests running at the same time do not share files.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left, since an old token or event line would change
    // the results.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Events() const { return (dir / "events.jsonl").string(); }
  std::string TokenFile() const { return (dir / "push-token").string(); }
};

TEST_F(SimulatedAnalyticsThreadTest, TheDependencyCheckAnswersOnTheServicesOwnThreadAfterItsLatency) {
  SimulatedAnalytics a("", "");
  std::string error;
  ASSERT_TRUE(a.Configure("status=UnavailableMissing", error)) << error;
  std::thread::id answeredOn;
  std::optional<DependencyStatus> got;
  a.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    answeredOn = std::this_thread::get_id();
    got = s;
  });
  // The default latency lies between the two steps: no answer at 0.1 s, an answer by 0.3 s.
  a.Advance(0.1);
  EXPECT_FALSE(got);
  a.Advance(0.2);
  ASSERT_TRUE(got) << "Advance returns once the answer was delivered";
  EXPECT_EQ(*got, DependencyStatus::UnavailableMissing);
  // The handler ran on another thread, yet its plain locals can be read here because Advance
  // waited for it.
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_FALSE(a.Configure("status=Fine", error));
}

TEST_F(SimulatedAnalyticsThreadTest, EventsGoToTheFileAndTheTokenIsMadeOncePerInstallAndKeptApart) {
  std::string first;
  {
    SimulatedAnalytics a(Events(), TokenFile());
    std::vector<std::string> tokens;
    a.SubscribeTokenReceived([&](const void*, const TokenReceivedEvent* e) { tokens.push_back(e->token); });
    a.LogEvent("Analytics test");
    a.Advance(0.3);
    ASSERT_EQ(tokens.size(), 1u);
    first = tokens[0];
    EXPECT_EQ(first.size(), 64u);
  }
  struct stat st{};
  ASSERT_EQ(::stat(TokenFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600) << "the token file is the owner's alone";

  SimulatedAnalytics again(Events(), TokenFile());
  EXPECT_EQ(again.token(), first) << "one token per install";
  again.LogEvent("second run");

  // The second event is read without an Advance and while its instance is still alive, so LogEvent
  // has to have written the line out by the time it returns.
  std::ifstream in(Events());
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.find(first), std::string::npos) << "the token never goes into the events file";
    const nlohmann::json j = nlohmann::json::parse(line);
    names.push_back(j.at("event").get<std::string>());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Analytics test", "second run"}));
}

TEST_F(SimulatedAnalyticsThreadTest, InjectedMessagesReachEverySubscriberWithOrWithoutANotification) {
  SimulatedAnalytics a("", "");
  std::vector<std::string> seen;
  a.SubscribeMessageReceived([&](const void* sender, const MessageReceivedEvent* e) {
    EXPECT_EQ(sender, &a);
    if (!e->message) {
      seen.push_back("none");
    } else {
      seen.push_back(e->message->from + (e->message->notification ? ": " + e->message->notification->title : ""));
    }
  });
  // Covers the three shapes a handler must cope with: a message with a notification, one without,
  // and an event that carries no message at all.
  a.InjectMessage(PushMessage{"news", PushNotification{"Hello", "New cards"}});
  a.InjectMessage(PushMessage{"silent", std::nullopt});
  a.InjectMessage(std::nullopt);
  EXPECT_TRUE(seen.empty());
  a.Advance(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"news: Hello", "silent", "none"}));
}

}  // namespace
}  // namespace cr
