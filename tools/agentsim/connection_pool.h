#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace agentsim {

// How many threads an idle pool keeps, and how long a thread beyond them
// waits for work before it ends.
struct RestingThreads {
  size_t threads = 8;
  std::chrono::milliseconds idleTime{std::chrono::seconds(30)};
};

// The server's connection threads: one per open connection, started as
// connections come, up to `maxThreads`; beyond that, connections wait for a
// free thread, and `whenFull` is asked to free one (by closing a slow
// connection). A few slow clients then hold only their own threads (the
// read and write time-outs end them), never every thread of the server.
// A thread left idle for `idleTime` ends while more than `restingThreads`
// run, so that the threads a crowd of connections made go with it.
class ConnectionPool : public httplib::TaskQueue {
 public:
  explicit ConnectionPool(size_t maxThreads, std::function<void()> whenFull = nullptr,
                          RestingThreads resting = {});
  ~ConnectionPool() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

  // The threads running now (busy or idle).
  size_t threadCount();
  // How many times a thread has waited its whole idle time for work and
  // found none (whether it then ended or stayed), so far.
  size_t idleTimeOuts();

 private:
  void work();
  // Takes the handles of threads that have ended, to be joined without the
  // lock held.
  std::vector<std::thread> takeEnded();

  const size_t maxThreads_;
  const std::function<void()> whenFull_;
  const RestingThreads resting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::vector<std::thread> ended_;  // returned from work(), not yet joined
  size_t idle_ = 0;
  size_t idleTimeOuts_ = 0;
  bool stopping_ = false;
};

}  // namespace agentsim
