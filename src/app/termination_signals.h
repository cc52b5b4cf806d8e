#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// While it lives, SIGTERM and SIGINT end the application in order: the
// handler only wakes a watcher thread, which posts `quit` to the main run
// loop, so the application is told (applicationWillTerminate) on the main
// thread, between two tasks, and nothing is cut off half-way. The previous
// handlers come back when it goes.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> quit);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void watch();

  std::function<void()> quit_;
  // False once this object has gone: a quit already posted does nothing.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  int pipe_[2] = {-1, -1};
  std::thread watcher_;
};
