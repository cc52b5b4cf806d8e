#pragma once

#include <gtest/gtest.h>

#include <chrono>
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
// A test may hold a thread inside its sink (a gate where that thread logs);
// a line another thread logs meanwhile waits for the sink at most
// kSinkWait, then fails the test naming the wait and goes on without it,
// so that such a test fails within seconds instead of hanging the run.
class LogSinkGuard {
 public:
  explicit LogSinkGuard(std::function<void(const std::string&)> sink)
      : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
    platform::setLogSink([state = state_](const std::string& line) {
      std::unique_lock lock(state->mutex, std::defer_lock);
      if (!lock.try_lock_for(kSinkWait)) {
        ADD_FAILURE() << "a log line waited " << kSinkWait.count()
                      << " s for the test's log sink, which another thread holds (a thread "
                         "held inside the sink while this one logs): \""
                      << line << "\"";
        return;
      }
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

  static constexpr std::chrono::seconds kSinkWait{5};

 private:
  struct State {
    std::timed_mutex mutex;
    std::function<void(const std::string&)> sink;
  };
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
