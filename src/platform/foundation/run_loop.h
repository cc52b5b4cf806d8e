#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "clock.h"

namespace platform {

class RunLoop;

// A scheduled task that can be cancelled; copying shares the same task.
class TimerHandle {
 public:
  TimerHandle() = default;
  void cancel();
  bool isValid() const;  // scheduled and neither run (one-shot) nor cancelled

 private:
  friend class RunLoop;
  struct State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
  };
  explicit TimerHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

// The main thread's run loop. Tasks posted from any thread run on the thread
// that drives the loop, in the order of their due time, then of posting.
//
// With the real clock, run() drives it until quit(). With a VirtualClock,
// runFor() moves the clock forward and runs everything that falls due on the
// way, so a delay of minutes takes microseconds in a test.
class RunLoop {
 public:
  using Task = std::function<void()>;

  static RunLoop& main();

  // Clears every pending task, installs the clock and makes the calling
  // thread the main thread. The application calls it once at start; tests
  // call it before each case.
  void reset(std::shared_ptr<Clock> clock);

  std::shared_ptr<Clock> sharedClock() const;
  double now() const { return sharedClock()->now(); }

  void post(Task task);
  TimerHandle postAfter(double seconds, Task task);
  // Runs task every interval seconds, first after one interval, until the
  // handle is cancelled.
  TimerHandle every(double interval, Task task);

  bool isMainThread() const;

  // Runs the tasks already due; returns how many ran.
  int runPending();
  // Virtual clock: advances by seconds, running what falls due in order.
  // Real clock: drives the loop for that long.
  void runFor(double seconds);
  // Runs due tasks until pred holds, waiting in real time (for posts from
  // other threads and, with the real clock, for timers). False on time-out.
  bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10.0);
  // Runs until pred holds, within realTimeoutSeconds of real time. With a
  // virtual clock, time jumps straight to the next timer while no work is in
  // flight on another thread (see work_in_flight.h), and moves in steps of
  // 0.05 s while some is; with the real clock, as runUntil().
  bool settleUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10.0);
  // Real-clock driving until quit().
  void run();
  void quit();

  size_t pendingCount() const;

 private:
  RunLoop();
  struct Entry {
    Task task;
    std::shared_ptr<TimerHandle::State> state;
    double interval = 0;  // > 0: repeating
  };
  using Key = std::pair<double, uint64_t>;

  TimerHandle schedule(double due, double interval, Task task);
  // Pops and runs one task due at or before limit; false when none.
  bool runOne(double limit);
  double nextDue() const;  // +inf when empty

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Key, Entry> queue_;
  uint64_t seq_ = 0;
  std::shared_ptr<Clock> clock_;
  std::thread::id mainThread_;
  bool quit_ = false;
};

}  // namespace platform
