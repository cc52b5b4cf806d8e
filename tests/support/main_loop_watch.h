#pragma once

#include <memory>
#include <thread>

namespace testsupport {

// How long the main run loop keeps a task waiting while it is watched. A
// thread of the watch's own posts a task every few milliseconds; each
// measures the main thread's processor time from its posting to its run,
// which a busy machine does not stretch as it stretches the clock on the
// wall. A task still waiting after `ceilingSeconds` of real time ends the
// program with a message, so that a frozen loop fails its test. Made and
// read on the main thread.
class MainLoopWatch {
 public:
  explicit MainLoopWatch(double ceilingSeconds = 120);
  ~MainLoopWatch();
  MainLoopWatch(const MainLoopWatch&) = delete;
  MainLoopWatch& operator=(const MainLoopWatch&) = delete;

  // The longest wait so far, in seconds of the main thread's processor time.
  double longestWait() const;
  // Tasks posted and run so far.
  int answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread poster_;
};

}  // namespace testsupport
