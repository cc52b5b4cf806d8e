// Background threads as the process sees them: a thread whose work is done
// is let go, so work run one piece after another costs the memory of a few
// threads, not of every one ever started; and the end waits for store writes
// only while one holds it, which is what a test's gate reads.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/background.h"
#include "support/wait_for.h"

namespace platform {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace background_threads_test {

// The process's virtual size in KB: a thread not yet joined keeps its whole
// stack mapped.
long virtualKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

long stackKb() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur < (1u << 20))
    return 8 * 1024;
  return static_cast<long>(limit.rlim_cur / 1024);
}

TEST(BackgroundThreads, ThreadsWhoseWorkIsDoneAreLetGo) {
  ASSERT_TRUE(joinBackgroundThreads(30));
  const long before = virtualKb();
  ASSERT_GT(before, 0);
  constexpr int kPieces = 64;
  for (int i = 0; i < kPieces; ++i) {
    std::atomic<bool> done{false};
    runInBackground([&done] { done = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return done.load(); }, 30));
    ASSERT_TRUE(waitForBackgroundThreads(30));
  }
  EXPECT_EQ(backgroundThreadsRunning(), 0);
  ASSERT_TRUE(joinBackgroundThreads(30));
  const long grown = virtualKb() - before;
  // A few threads' stacks stay cached for the next ones, and the memory
  // allocator's arenas take their room: far less than a stack a piece.
  EXPECT_LT(grown, kPieces / 3 * stackKb())
      << kPieces << " pieces of work one after another left " << grown / 1024 << " MB more mapped";
}

// A store write begun in the background and held there until letGo is
// set; whether it began.
bool holdAStoreWrite(std::promise<void>& letGo) {
  auto begun = std::make_shared<std::atomic<bool>>(false);
  runInBackground([begun, opened = letGo.get_future().share()] {
    StoreWrite write;
    *begun = write.begun();
    opened.wait();
  });
  return testsupport::waitFor([&] { return begun->load(); }, 30);
}

TEST(BackgroundThreads, TheEndWaitsForStoreWritesOnlyWhileOneHoldsIt) {
  EXPECT_FALSE(processEndWaitsForStoreWrites()) << "an end waits before any end began";
  std::promise<void> letGo;
  ASSERT_TRUE(holdAStoreWrite(letGo));
  EXPECT_FALSE(processEndWaitsForStoreWrites()) << "a write alone, no end, reads as waited for";
  std::atomic<bool> ended{false};
  std::thread end([&] {
    endProcessWork(60, 30);
    ended = true;
  });
  ASSERT_TRUE(testsupport::waitFor([] { return processEndWaitsForStoreWrites(); }, 30));
  EXPECT_FALSE(ended.load());
  letGo.set_value();
  end.join();
  EXPECT_FALSE(processEndWaitsForStoreWrites()) << "the end still reads as waiting after it ended";
  beginProcessWork();
}

// Waiting for work that does not end costs its waiter little CPU: it
// looks now and then, rather than over and over until its time is up. So
// does the end's wait for a store write that does not end.
TEST(BackgroundThreads, AWaitForWorkThatDoesNotEndCostsTheWaiterLittleCpu) {
  auto cpuSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  for (const bool theEnd : {false, true}) {
    SCOPED_TRACE(theEnd ? "the end's wait for a store write" : "a wait for the work");
    std::promise<void> letGo;
    ASSERT_TRUE(holdAStoreWrite(letGo));
    const double before = cpuSeconds();
    EXPECT_FALSE(theEnd ? endProcessWork(0.5, 0) : waitForBackgroundThreads(0.5));
    // A waiter that never rests takes most of a core for the half second.
    EXPECT_LT(cpuSeconds() - before, 0.1);
    letGo.set_value();
    EXPECT_TRUE(waitForBackgroundThreads(30));
    beginProcessWork();
  }
}

}  // namespace background_threads_test
}  // namespace platform
