/*
 * Gathers byte counts into timed samples and turns those still in the window into a rate. Adding
 * and averaging both drop aged samples, under the same mutex.
 */
#include "platform/net/bandwidth_meter.h"

#include <algorithm>

namespace platform {

void BandwidthMeter::add(uint64_t bytes, Clock::time_point at) {
  if (bytes == 0) return;
  std::lock_guard lock(mutex_);
  // One sample per tenth of a second keeps the list short.
  if (!samples_.empty() && at - samples_.back().first < std::chrono::milliseconds(100)) {
    samples_.back().second += bytes;
  } else {
    samples_.emplace_back(at, bytes);
  }
  dropOld(at);
}

// The caller holds mutex_. Samples lie in order of arrival, so the oldest are at the front.
void BandwidthMeter::dropOld(Clock::time_point at) const {
  const auto window = std::chrono::duration<double>(window_);
  while (!samples_.empty() && at - samples_.front().first > window) samples_.pop_front();
}

double BandwidthMeter::average(Clock::time_point at) const {
  std::lock_guard lock(mutex_);
  dropOld(at);
  if (samples_.empty()) return 0;
  uint64_t total = 0;
  for (const auto& [time, bytes] : samples_) total += bytes;
  const double span = std::chrono::duration<double>(at - samples_.front().first).count();
  // With 3000 bytes, a first sample 0.5 s old counts as one second and gives 3000; one 2 s old
  // gives 1500. The clamp needs window_ to be at least 1.
  return static_cast<double>(total) / std::clamp(span, 1.0, window_);
}

}  // namespace platform
