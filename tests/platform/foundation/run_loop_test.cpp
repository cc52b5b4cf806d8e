#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/background.h"
#include "support/test_env.h"
#include "support/wait_for.h"

using platform::RunLoop;

TEST(RunLoop, DelayedTasksRunInDueOrderUnderTheVirtualClock) {
  auto& loop = RunLoop::main();
  const double start = loop.now();
  std::vector<std::string> ran;
  std::vector<double> at;
  loop.postAfter(5.0, [&] {
    ran.push_back("5.0");
    at.push_back(loop.now() - start);
  });
  loop.postAfter(1.5, [&] {
    ran.push_back("1.5");
    at.push_back(loop.now() - start);
  });
  loop.post([&] { ran.push_back("now"); });
  loop.postAfter(1.5, [&] { ran.push_back("1.5b"); });  // same due time: posting order

  loop.runFor(1.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  loop.runFor(10.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "1.5", "1.5b", "5.0"}));
  EXPECT_DOUBLE_EQ(at[0], 1.5);
  EXPECT_DOUBLE_EQ(at[1], 5.0);
  EXPECT_DOUBLE_EQ(loop.now() - start, 11.0);
}

TEST(RunLoop, CancelledTaskNeverRuns) {
  auto& loop = RunLoop::main();
  bool ran = false;
  auto handle = loop.postAfter(2.0, [&] { ran = true; });
  EXPECT_TRUE(handle.isValid());
  handle.cancel();
  EXPECT_FALSE(handle.isValid());
  loop.runFor(5.0);
  EXPECT_FALSE(ran);
}

TEST(RunLoop, RepeatingTimerCountsDownAndStopsWhenCancelled) {
  auto& loop = RunLoop::main();
  int remaining = 180;
  std::vector<int> seen;
  platform::TimerHandle timer;
  timer = loop.every(1.0, [&] {
    seen.push_back(--remaining);
    if (remaining == 0) timer.cancel();
  });
  loop.runFor(0.5);
  EXPECT_TRUE(seen.empty());
  loop.runFor(2.0);
  EXPECT_EQ(seen, (std::vector<int>{179, 178}));
  loop.runFor(500.0);
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(seen.size(), 180u);
  EXPECT_FALSE(timer.isValid());
}

TEST(RunLoop, TaskPostedFromAnotherThreadRunsOnTheMainLoop) {
  auto& loop = RunLoop::main();
  ASSERT_TRUE(loop.isMainThread());
  std::atomic<bool> onMain{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    EXPECT_FALSE(loop.isMainThread());
    loop.post([&] {
      onMain = loop.isMainThread();
      done = true;
    });
  });
  worker.join();
  EXPECT_FALSE(done);  // nothing runs until the loop is driven
  EXPECT_TRUE(testsupport::waitFor([&] { return done.load(); }));
  EXPECT_TRUE(onMain);
}

TEST(RunLoop, BackgroundWorkHandsItsResultToTheMainLoop) {
  std::optional<int> result;
  bool onMain = false;
  platform::runInBackground<int>([] { return 42; },
                                 [&](int r) {
                                   result = r;
                                   onMain = RunLoop::main().isMainThread();
                                 });
  ASSERT_TRUE(testsupport::waitFor([&] { return result.has_value(); }));
  EXPECT_EQ(*result, 42);
  EXPECT_TRUE(onMain);
}

// What a background thread's work holds goes before the thread counts as
// ended: once joined, nothing of it runs on while the process exits.
TEST(RunLoop, JoiningBackgroundThreadsWaitsForWhatTheirWorkHolds) {
  struct SlowToLetGo {
    explicit SlowToLetGo(std::shared_ptr<std::atomic<int>> counter) : gone(std::move(counter)) {}
    SlowToLetGo(const SlowToLetGo&) = delete;
    std::shared_ptr<std::atomic<int>> gone;
    ~SlowToLetGo() {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ++*gone;
    }
  };
  auto gone = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 3; ++i) {
    auto held = std::make_shared<SlowToLetGo>(gone);
    platform::runInBackground([held = std::move(held)] {});
  }
  ASSERT_TRUE(platform::joinBackgroundThreads(5.0));
  EXPECT_EQ(gone->load(), 3);
  EXPECT_EQ(platform::backgroundThreadsRunning(), 0);
}

TEST(RunLoop, RealClockRunsTimersInRealTime) {
  auto& loop = RunLoop::main();
  loop.reset(std::make_shared<platform::SystemClock>());
  bool ran = false;
  loop.postAfter(0.05, [&] {
    ran = true;
    loop.quit();
  });
  loop.run();
  EXPECT_TRUE(ran);
}

// The application's loop on the real clock sleeps between its tasks: it
// wakes for the next timer, a post from another thread or quit, never to look
// around. Each case has a timer far off that ends a loop that missed its wake.
class RunLoopSleeping : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;
  static constexpr double kFailSafeSeconds = 30;

  void SetUp() override {
    loop.reset(std::make_shared<platform::SystemClock>());
    failSafe = loop.postAfter(kFailSafeSeconds, [this] {
      timedOut = true;
      loop.quit();
    });
  }
  // Runs the loop until quit; the times it slept.
  uint64_t runCountingSleeps() {
    const uint64_t before = loop.sleepCount();
    loop.run();
    failSafe.cancel();
    return loop.sleepCount() - before;
  }
  static double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  RunLoop& loop = RunLoop::main();
  platform::TimerHandle failSafe;
  bool timedOut = false;
};

TEST_F(RunLoopSleeping, AnIdleLoopSleepsUntilItsNextTimer) {
  const auto start = Clock::now();
  loop.postAfter(0.1, [] {});
  loop.postAfter(0.4, [this] { loop.quit(); });
  const uint64_t sleeps = runCountingSleeps();
  EXPECT_FALSE(timedOut);
  EXPECT_GE(secondsSince(start), 0.4);
  // One sleep per timer, and maybe one more for a wait that ended a hair
  // early; a loop that looked around every 10 ms would count forty.
  EXPECT_LE(sleeps, 4u);
}

TEST_F(RunLoopSleeping, APostFromAnotherThreadWakesTheSleepingLoopAtOnce) {
  Clock::time_point postedAt;
  double latency = -1;
  const uint64_t before = loop.sleepCount();
  std::thread poster([&] {
    // Once the loop sleeps with nothing to do, a while later.
    while (loop.sleepCount() == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    postedAt = Clock::now();
    loop.post([&] {
      latency = secondsSince(postedAt);
      loop.quit();
    });
  });
  const uint64_t sleeps = runCountingSleeps();
  poster.join();
  EXPECT_FALSE(timedOut) << "the post did not wake the loop";
  ASSERT_GE(latency, 0);
  EXPECT_LT(latency, 1.0);
  EXPECT_LE(sleeps, 3u) << "the loop woke while nothing was posted";
}

// Posts that land while the loop is between its look at the queue and its
// sleep are not lost: each wakes it, so all run long before the fail-safe.
TEST_F(RunLoopSleeping, NoPostIsMissedBetweenTheLookAtTheQueueAndTheSleep) {
  constexpr int kPosts = 2000;
  int ran = 0;
  std::thread poster([&] {
    for (int i = 0; i < kPosts; ++i) {
      loop.post([&] { ++ran; });
      // Now and then a pause, so that the loop goes to sleep in between.
      if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(i % 300));
    }
    loop.post([this] { loop.quit(); });
  });
  const auto start = Clock::now();
  runCountingSleeps();
  poster.join();
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(ran, kPosts);
  EXPECT_LT(secondsSince(start), 10);
}

TEST(RunLoop, ResetDropsPendingTasks) {
  auto& loop = RunLoop::main();
  bool ran = false;
  auto h = loop.postAfter(1.0, [&] { ran = true; });
  loop.reset(std::make_shared<platform::VirtualClock>());
  loop.runFor(5.0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(h.isValid());
}
