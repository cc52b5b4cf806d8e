#pragma once

#include <chrono>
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
  // other threads and, with the real clock, for timers). pred may watch what
  // another thread changes without posting, so it is also asked again every
  // 10 ms: for tests and tools, never the application's own loop. False on
  // time-out.
  bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10.0);
  // Runs until pred holds, within realTimeoutSeconds of real time. With a
  // virtual clock, time jumps straight to the next timer while no work is in
  // flight on another thread (see work_in_flight.h), and moves in steps of
  // 0.05 s while some is; with the real clock, as runUntil().
  bool settleUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10.0);
  // Drives the loop until quit(), sleeping in between: until the next task
  // falls due (with the real clock), a task is posted from any thread, or
  // quit() is called. An idle loop does not wake at all.
  void run();
  void quit();

  // For a host that waits for something else (a desktop window's events)
  // instead of in the loop: the real seconds until the next task falls due;
  // 0 when one is due, +inf when none waits (and under a virtual clock, whose
  // time moves only by runFor, for a task not yet due).
  double secondsUntilDue() const;
  // Told, on the posting thread, whenever a task is posted or quit() is
  // called, so that such a host's wait ends; empty to stop. The handler must
  // not post.
  void setWakeHandler(std::function<void()> wake);

  size_t pendingCount() const;
  // How many times the loop has gone to sleep waiting for work.
  uint64_t sleepCount() const;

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
  // Sleeps until a task is posted, quit() is called, the next task falls due
  // (real clock) or `limit`, whichever comes first; at once when a task is
  // due already or quit was asked while `untilQuit`.
  void sleepUntilWork(std::chrono::steady_clock::time_point limit, bool untilQuit);
  void wakeUp();  // after a change under mutex_: the sleeper and the host

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Key, Entry> queue_;
  uint64_t seq_ = 0;
  std::shared_ptr<Clock> clock_;
  std::thread::id mainThread_;
  bool quit_ = false;
  uint64_t changes_ = 0;  // posts and quits: what a sleeper waits for
  uint64_t sleeps_ = 0;
  std::mutex wakeMutex_;  // held while the wake handler is called or changed
  std::function<void()> wakeHandler_;
};

}  // namespace platform
