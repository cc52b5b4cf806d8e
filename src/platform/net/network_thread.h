#pragma once

// The engine behind HttpRequest and HttpQueue: one thread that drives every
// transfer through a libcurl multi handle (libcurl from the HTTP plug-in). Internal to
// platform_net.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/net/bandwidth_meter.h"
#include "platform/net/http_request.h"

namespace platform {

class Transfer;

struct QueueState {
  explicit QueueState(int max) : maxConcurrent(max < 1 ? 1 : max) {}
  int maxConcurrent;
  std::deque<std::shared_ptr<HttpRequest>> waiting;
  std::vector<std::shared_ptr<HttpRequest>> running;
};

// Where a synchronous request's outcome goes instead of the main run loop.
struct SyncWaiter {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool offMainThread = false;  // the caller waits on another thread than the main one
  HttpResult result;
  void signal(HttpResult r);
  HttpResult wait();
};

class NetworkThread {
 public:
  static NetworkThread& shared();
  ~NetworkThread();

  // Ends the thread for good (at the application's end): every transfer,
  // running or waiting, is dropped without calling back, a synchronous
  // caller is released with kCancelled, and later requests are refused the
  // same way. Main thread; once.
  void stop();
  // Starts the thread again after stop() (a new launch in the same process).
  void start();
  bool isStopped() const;

  void enqueue(std::shared_ptr<HttpRequest> request, std::shared_ptr<QueueState> queue);
  HttpResult runSynchronously(std::shared_ptr<HttpRequest> request);
  // Drops the request wherever it is, reporting nothing (a synchronous
  // caller is released with kCancelled).
  void cancel(const std::shared_ptr<HttpRequest>& request);

  std::vector<std::shared_ptr<HttpRequest>> requestsOf(const QueueState& queue) const;
  int runningOf(const QueueState& queue) const;
  int waitingOf(const QueueState& queue) const;

  BandwidthMeter& meter() { return meter_; }

  // The clock of the transfers' time-outs (their inactivity limits and
  // deadlines) and of the spacing of their progress reports: the steady
  // clock, or for a test one it moves by hand (none: the steady clock
  // again). Any thread.
  static void setTimeOutClock(std::shared_ptr<const Clock> clock);
  static std::chrono::steady_clock::time_point timeOutNow();

  // How often the thread has woken from its wait (for tests: an idle thread
  // does not wake until there is work).
  uint64_t wakeUps() const { return wakeUps_.load(std::memory_order_relaxed); }
  // Whether the thread is in a wait with no end of its own: no transfer,
  // nothing to start or cancel; only wake() ends it.
  bool asleepUntilWoken() const { return asleepUntilWoken_.load(std::memory_order_acquire); }

 private:
  // The longest wait with transfers running, in milliseconds: their
  // inactivity limits are checked that often.
  static constexpr int kTransferWait = 20;
  // The wait without transfers: as long as a wait can be (about 24 days);
  // wake() ends it.
  static constexpr int kIdleWait = std::numeric_limits<int>::max();

  struct Start {
    std::shared_ptr<HttpRequest> request;
    std::shared_ptr<QueueState> queue;
    std::shared_ptr<SyncWaiter> waiter;
  };

  NetworkThread();
  void run();
  void wake();
  // Under mutex_: moves waiting requests of the queue into toStart_ while
  // there is room.
  void fillLocked(const std::shared_ptr<QueueState>& queue);
  void startPending();
  // Whether requests wait to be started or cancelled.
  bool hasPending() const;
  void cancelPending();
  void collectDone();
  void expireIdle();
  void end(std::unique_ptr<Transfer> transfer, HttpResult result);
  void releaseSlot(const Transfer& transfer);
  // The request is no longer in flight (delivered or cancelled).
  static void releaseFlight(HttpRequest& request);

  mutable std::mutex mutex_;
  std::vector<Start> toStart_;
  std::vector<std::shared_ptr<HttpRequest>> toCancel_;
  bool stop_ = false;
  // The queues that ever carried a request (their waiting ones end at stop()).
  std::vector<std::weak_ptr<QueueState>> queues_;

  // Network thread only.
  void* multi_ = nullptr;         // null without libcurl
  std::condition_variable idle_;  // wakes the thread that has no libcurl
  std::map<void*, std::unique_ptr<Transfer>> transfers_;

  BandwidthMeter meter_;
  std::atomic<uint64_t> wakeUps_{0};
  std::atomic<bool> asleepUntilWoken_{false};
  std::thread thread_;
};

}  // namespace platform
