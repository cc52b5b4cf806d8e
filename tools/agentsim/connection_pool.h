#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace agentsim {

// The server's connection threads: one per open connection, started as
// connections come, up to `maxThreads`; beyond that, connections wait for a
// free thread, and `whenFull` is asked to free one (by closing a slow
// connection). A few slow clients then hold only their own threads (the
// read and write time-outs end them), never every thread of the server.
class ConnectionPool : public httplib::TaskQueue {
 public:
  explicit ConnectionPool(size_t maxThreads, std::function<void()> whenFull = nullptr);
  ~ConnectionPool() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

 private:
  void work();

  const size_t maxThreads_;
  const std::function<void()> whenFull_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace agentsim
