#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/foundation/log.h"

namespace testsupport {

// Sends the log's lines to `sink` until the guard goes out of scope, also
// when a failed assertion leaves the test early: a sink that captures the
// test's locals never outlives them. Declare it after those locals.
class LogSinkGuard {
 public:
  explicit LogSinkGuard(std::function<void(const std::string&)> sink) {
    platform::setLogSink(std::move(sink));
  }
  ~LogSinkGuard() { end(); }
  LogSinkGuard(const LogSinkGuard&) = delete;
  LogSinkGuard& operator=(const LogSinkGuard&) = delete;

  // Removes the sink at once (the lines after it are written as without one).
  void end() { platform::setLogSink(nullptr); }
};

}  // namespace testsupport
