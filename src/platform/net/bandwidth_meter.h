#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

// Bytes moved by all transfers, averaged per second over a sliding window.
class BandwidthMeter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BandwidthMeter(double windowSeconds = 5.0) : window_(windowSeconds) {}
  void add(uint64_t bytes, Clock::time_point at = Clock::now());
  // Bytes per second over the window (over the time since the first bytes
  // of the window when that is shorter, but at least one second).
  double average(Clock::time_point at = Clock::now()) const;

 private:
  void dropOld(Clock::time_point at) const;

  double window_;
  mutable std::mutex mutex_;
  mutable std::deque<std::pair<Clock::time_point, uint64_t>> samples_;
};

}  // namespace platform
