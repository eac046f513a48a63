/*
 * Checks how network reachability is decided: first the rule for a single interface, then the
 * background watcher and the override that can stand in for it. The watcher calls a probe on its
 * own thread at a short interval, and here the probe reads an atomic flag that the test flips.
 * Since readings arrive at times the test does not control, changes are awaited by polling with a
 * limit.
 */
#include "services/network/Reachability.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace cr {
namespace {

struct ReachabilityThreadTest : ::testing::Test {
  // Stops one test's watcher or override from reaching the next, as both are static.
  void TearDown() override { Reachability::Reset(); }

  template <typename F>
  static bool Eventually(F done) {
    // The 5 s limit matters just on failure; a success returns within about 2 ms of the condition
    // becoming true.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

TEST_F(ReachabilityThreadTest, AnInterfaceCountsWhenUpRunningNotLoopbackAndWithAnAddress) {
  struct Case {
    unsigned flags;
    bool hasAddress;
    bool usable;
  };
  const Case cases[] = {
      {IFF_UP | IFF_RUNNING, true, true},
      {IFF_UP | IFF_RUNNING, false, false},                // no address yet
      {IFF_UP, true, false},                               // up, but no carrier
      {IFF_RUNNING, true, false},                          // switched off
      {IFF_UP | IFF_RUNNING | IFF_LOOPBACK, true, false},  // the machine talking to itself
  };
  for (const Case& c : cases) EXPECT_EQ(Reachability::Usable(c.flags, c.hasAddress), c.usable) << c.flags;
}

// The watcher reads the machine on its own thread; the game reads only the last value, and an
// override stands in for the machine until it is dropped.
TEST_F(ReachabilityThreadTest, TheWatcherFollowsTheMachineAndAnOverrideStandsInForIt) {
  // Atomic because the watcher's thread reads the flag and raises the counter while the test uses
  // both.
  std::atomic<bool> machine{false};
  std::atomic<int> probes{0};
  Reachability::StartWatcher(0.005, [&] {
    ++probes;
    return machine.load();
  });
  EXPECT_FALSE(Reachability::reachable()) << "the first reading is taken at once";
  machine = true;
  EXPECT_TRUE(Eventually([] { return Reachability::reachable(); }));

  Reachability::SetOverride(false);
  EXPECT_FALSE(Reachability::reachable());
  const int before = probes.load();
  // Waits for at least three more probes, so readings of the true machine have had their chance to
  // undo the override.
  EXPECT_TRUE(Eventually([&] { return probes.load() > before + 2; }));
  EXPECT_FALSE(Reachability::reachable()) << "the machine's readings do not undo the override";
  EXPECT_TRUE(Reachability::machineReading());

  Reachability::SetOverride(std::nullopt);
  // Needs no waiting: the last machine reading was kept up to date behind the override and counts
  // again at once.
  EXPECT_TRUE(Reachability::reachable());
  machine = false;
  EXPECT_TRUE(Eventually([] { return !Reachability::reachable(); }));

  Reachability::StopWatcher();
  const int stopped = probes.load();
  // Six times the 5 ms interval, long enough for a watcher still running to probe again.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(probes.load(), stopped) << "no reading after the watcher stopped";
  EXPECT_FALSE(Reachability::watching());
}

}  // namespace
}  // namespace cr
