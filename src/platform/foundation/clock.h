#pragma once

#include <atomic>
#include <memory>

namespace platform {

// Seconds since the Unix epoch, as a double. The application reads the
// real clock; tests install a VirtualClock and move it by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
  virtual bool isVirtual() const { return false; }
};

class SystemClock : public Clock {
 public:
  double now() const override;
};

class VirtualClock : public Clock {
 public:
  // 2026-01-01 00:00:00 UTC unless told otherwise.
  explicit VirtualClock(double start = 1767225600.0) : now_(start) {}
  double now() const override { return now_.load(); }
  bool isVirtual() const override { return true; }
  void set(double t) { now_.store(t); }
  void advance(double seconds) { now_.store(now_.load() + seconds); }

 private:
  std::atomic<double> now_;
};

}  // namespace platform
