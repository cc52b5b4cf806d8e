#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/foundation/log.h"

namespace testsupport {

// Sends the log's lines to `sink` until the guard goes out of scope, also
// when a failed assertion leaves the test early: a sink that captures the
// test's locals never outlives them. Declare it after those locals.
// The log calls its sink from whichever thread logs: the guard hands `sink`
// one line at a time, and once end() returns no call is in `sink` or will
// reach it, though a thread took the sink before it ended.
class LogSinkGuard {
 public:
  explicit LogSinkGuard(std::function<void(const std::string&)> sink)
      : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
    platform::setLogSink([state = state_](const std::string& line) {
      std::lock_guard lock(state->mutex);
      if (state->sink) state->sink(line);
    });
  }
  ~LogSinkGuard() { end(); }
  LogSinkGuard(const LogSinkGuard&) = delete;
  LogSinkGuard& operator=(const LogSinkGuard&) = delete;

  // Removes the sink at once (the lines after it are written as without one).
  void end() {
    platform::setLogSink(nullptr);
    std::lock_guard lock(state_->mutex);
    state_->sink = nullptr;
  }

 private:
  struct State {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
  };
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
