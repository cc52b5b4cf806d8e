// The server's connection threads: a crowd of connections starts a thread
// each, and once the crowd has gone the threads it made end, down to the
// pool's resting size; the pool goes on serving with the threads it keeps.
#include "connection_pool.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace agentsim {
namespace {

using namespace std::chrono_literals;

// The threads of this process, as the system counts them.
size_t processThreads() {
  size_t count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count;
}

// Polls pred every few milliseconds for at most `limit` (a loaded machine
// may be slow to run the ending threads).
bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Jobs that hold their thread until the gate opens.
class Gate {
 public:
  std::function<void()> job() {
    return [this] {
      std::unique_lock lock(mutex_);
      ++running_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      --running_;
      changed_.notify_all();
    };
  }
  bool waitRunning(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return running_ == count; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  bool open_ = false;
};

TEST(ConnectionPool, ThreadsOfABurstEndOnceIdleDownToTheRestingSize) {
  struct Case {
    const char* what;
    int burst;
    size_t resting;
    size_t left;
  };
  const Case cases[] = {
      {"a crowd beyond the resting threads", 40, 3, 3},
      {"a burst within the resting threads", 2, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = processThreads();
    ConnectionPool pool(64, nullptr, {.threads = c.resting, .idleTime = 50ms});
    Gate gate;
    for (int i = 0; i < c.burst; ++i) pool.enqueue(gate.job());
    ASSERT_TRUE(gate.waitRunning(c.burst));
    EXPECT_EQ(pool.threadCount(), static_cast<size_t>(c.burst));
    gate.open();
    ASSERT_TRUE(gate.waitRunning(0));

    EXPECT_TRUE(eventually([&] { return pool.threadCount() == c.left; }))
        << pool.threadCount() << " threads";
    EXPECT_TRUE(eventually([&] { return processThreads() == before + c.left; }))
        << processThreads() << " threads in the process, " << before << " before";
    // Idle for three idle times more each (counted as they end), the
    // resting threads stay.
    const size_t idled = pool.idleTimeOuts();
    EXPECT_TRUE(eventually([&] { return pool.idleTimeOuts() >= idled + 3 * c.left; }))
        << pool.idleTimeOuts() - idled << " idle times ended";
    EXPECT_EQ(pool.threadCount(), c.left);

    // And serve the next connections.
    std::atomic<int> served{0};
    for (int i = 0; i < 5; ++i) pool.enqueue([&served] { ++served; });
    EXPECT_TRUE(eventually([&] { return served == 5; }));
    pool.shutdown();
    EXPECT_EQ(pool.threadCount(), 0u);
    EXPECT_TRUE(eventually([&] { return processThreads() == before; }));
  }
}

}  // namespace
}  // namespace agentsim
