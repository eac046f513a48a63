/*
 * Checks a queue that takes actions from several threads and runs them on one. Enqueue just stores
 * an action; Drain, called on the main thread, runs the batch that was waiting and returns its
 * size. The tests cover order under concurrent use, actions that enqueue or throw, a drain from
 * the wrong thread, and the shared instance. The fixture's own dispatcher is built on the test's
 * thread, which thereby is its main thread.
 */
#include "services/dispatch/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"

namespace cr {
namespace {

class MainThreadDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // LoggedError searches from this mark, so an error logged by an earlier test is not mistaken
    // for one of this test.
    logMark_ = Debug::LastSeq();
  }
  bool LoggedError(const char* text) const {
    for (const LogEntry& e : Debug::Since(logMark_))
      if (e.level == LogLevel::Error && e.text.find(text) != std::string::npos) return true;
    return false;
  }
  MainThreadDispatcher dispatcher_;
  std::uint64_t logMark_ = 0;
};

TEST_F(MainThreadDispatcherTest, ActionsFromWorkerThreadsRunOnTheMainThreadInPerThreadOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // Touched only by the actions, which all run on this thread.
  std::vector<std::vector<int>> seen(kThreads);
  // A plain int is enough although four workers are running, because it changes inside actions and
  // those run on the draining thread.
  int offMain = 0;
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  workers.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // The thread number and counter are copied, since the action may run after the loop has
        // moved on.
        dispatcher_.Enqueue([&, t, i] {
          if (!dispatcher_.IsMainThread()) ++offMain;
          seen[t].push_back(i);
        });
        // Gives up the time slice now and then, so the workers' actions mix in the queue.
        if (i % 50 == 0) std::this_thread::yield();
      }
      ++finished;
    });
  }
  // Drain as a frame loop would, while the workers are still enqueueing.
  while (finished.load() < kThreads) dispatcher_.Drain();
  for (std::thread& w : workers) w.join();
  // A worker may add its last actions and count itself finished after the loop's final Drain, so
  // the remainder is picked up here, after the joins.
  dispatcher_.Drain();

  EXPECT_EQ(dispatcher_.Pending(), 0u);
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    // Order is promised per enqueueing thread; how the threads interleave is left open.
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

TEST_F(MainThreadDispatcherTest, ActionEnqueuedWhileDrainingWaitsForTheNextDrain) {
  std::vector<int> order;
  dispatcher_.Enqueue([&] {
    order.push_back(1);
    // Were this run in the same drain, an action that keeps enqueueing itself would never let the
    // frame end.
    dispatcher_.Enqueue([&] { order.push_back(3); });
  });
  dispatcher_.Enqueue([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty()) << "an action enqueued on the main thread still waits for a drain";
  EXPECT_EQ(dispatcher_.Pending(), 2u);

  EXPECT_EQ(dispatcher_.Drain(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(dispatcher_.Pending(), 1u);
  EXPECT_EQ(dispatcher_.Drain(), 1u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(dispatcher_.Drain(), 0u);
}

TEST_F(MainThreadDispatcherTest, ThrowingActionIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  dispatcher_.Enqueue([&] { ++ran; });
  dispatcher_.Enqueue([] { throw std::runtime_error("reward handler broke"); });
  dispatcher_.Enqueue([&] { ++ran; });
  // An int is not a std::exception, so this needs the dispatcher's catch for other types.
  dispatcher_.Enqueue([] { throw 42; });
  dispatcher_.Enqueue([&] { ++ran; });
  // The count includes the two actions that threw.
  EXPECT_EQ(dispatcher_.Drain(), 5u);
  EXPECT_EQ(ran, 3);
  EXPECT_TRUE(LoggedError("reward handler broke"));
  EXPECT_TRUE(LoggedError("non-standard exception"));
  EXPECT_EQ(dispatcher_.Pending(), 0u);
}

TEST_F(MainThreadDispatcherTest, DrainOnAWorkerThreadRunsNothing) {
  bool ran = false;
  dispatcher_.Enqueue([&] { ran = true; });
  // Both results start with the opposite of what is expected, so a worker that never set them
  // would fail the test.
  bool workerIsMain = true;
  std::size_t workerRan = 1;
  std::thread worker([&] {
    workerIsMain = dispatcher_.IsMainThread();
    workerRan = dispatcher_.Drain();
  });
  worker.join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_EQ(workerRan, 0u);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(LoggedError("off the main thread"));
  EXPECT_TRUE(dispatcher_.IsMainThread());
  // The refused drain must leave the action in the queue for this one.
  EXPECT_EQ(dispatcher_.Drain(), 1u);
  EXPECT_TRUE(ran);
}

TEST_F(MainThreadDispatcherTest, SharedInstanceTakesTheResettingThreadAsMainThread) {
  MainThreadDispatcher::ResetForTests();
  MainThreadDispatcher& shared = MainThreadDispatcher::Instance();
  EXPECT_EQ(&shared, &MainThreadDispatcher::Instance());
  EXPECT_TRUE(shared.IsMainThread());

  int ran = 0;
  std::thread worker([&] {
    EXPECT_FALSE(MainThreadDispatcher::Instance().IsMainThread());
    MainThreadDispatcher::Instance().Enqueue([&] { ++ran; });
  });
  worker.join();
  EXPECT_EQ(shared.Pending(), 1u);
  // The reference taken earlier is used again below, so the reset has to empty the same instance,
  // not replace it.
  MainThreadDispatcher::ResetForTests();
  EXPECT_EQ(shared.Pending(), 0u);
  EXPECT_EQ(shared.Drain(), 0u);
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace cr
