#include "run_loop.h"

#include <chrono>
#include <limits>

#include "work_in_flight.h"

namespace platform {

void TimerHandle::cancel() {
  if (state_) state_->cancelled = true;
}

bool TimerHandle::isValid() const {
  return state_ && !state_->cancelled && !state_->done;
}

RunLoop& RunLoop::main() {
  // Made on first use and never destroyed: tasks still queued at exit hold
  // objects whose destructors must not run after the rest of the process.
  static RunLoop* loop = new RunLoop;
  return *loop;
}

RunLoop::RunLoop()
    : clock_(std::make_shared<SystemClock>()), mainThread_(std::this_thread::get_id()) {}

void RunLoop::reset(std::shared_ptr<Clock> clock) {
  std::multimap<Key, Entry> old;
  {
    std::lock_guard lock(mutex_);
    old.swap(queue_);
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
    mainThread_ = std::this_thread::get_id();
    quit_ = false;
  }
  for (auto& [key, entry] : old) entry.state->cancelled = true;
  // `old` is destroyed outside the lock: tasks may own objects whose
  // destructors post again.
}

std::shared_ptr<Clock> RunLoop::sharedClock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

void RunLoop::post(Task task) {
  schedule(sharedClock()->now(), 0, std::move(task));
}

TimerHandle RunLoop::postAfter(double seconds, Task task) {
  return schedule(sharedClock()->now() + (seconds > 0 ? seconds : 0), 0, std::move(task));
}

TimerHandle RunLoop::every(double interval, Task task) {
  if (interval <= 0) interval = 1e-3;
  return schedule(sharedClock()->now() + interval, interval, std::move(task));
}

TimerHandle RunLoop::schedule(double due, double interval, Task task) {
  auto state = std::make_shared<TimerHandle::State>();
  {
    std::lock_guard lock(mutex_);
    queue_.emplace(Key{due, seq_++}, Entry{std::move(task), state, interval});
  }
  wake_.notify_all();
  return TimerHandle(state);
}

bool RunLoop::isMainThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == mainThread_;
}

double RunLoop::nextDue() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.begin()->first.first;
}

size_t RunLoop::pendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool RunLoop::runOne(double limit) {
  Entry entry;
  double due = 0;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || queue_.begin()->first.first > limit) return false;
    auto it = queue_.begin();
    due = it->first.first;
    entry = std::move(it->second);
    queue_.erase(it);
  }
  if (entry.state->cancelled) return true;
  if (entry.interval > 0) {
    // Re-arm before running so that the task may cancel its own handle.
    auto task = entry.task;
    {
      std::lock_guard lock(mutex_);
      queue_.emplace(Key{due + entry.interval, seq_++},
                     Entry{entry.task, entry.state, entry.interval});
    }
    task();
  } else {
    entry.state->done = true;
    entry.task();
  }
  return true;
}

int RunLoop::runPending() {
  int ran = 0;
  const double limit = now();
  while (runOne(limit)) ++ran;
  return ran;
}

void RunLoop::runFor(double seconds) {
  auto clock = sharedClock();
  if (auto* vc = dynamic_cast<VirtualClock*>(clock.get())) {
    const double target = vc->now() + seconds;
    runPending();
    for (;;) {
      const double due = nextDue();
      if (due > target) break;
      if (due > vc->now()) vc->set(due);
      runPending();
    }
    vc->set(target);
    runPending();
    return;
  }
  const double end = now() + seconds;
  runUntil([&] { return now() >= end; }, seconds + 1.0);
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() +
                        duration_cast<steady_clock::duration>(duration<double>(realTimeoutSeconds));
  const bool isVirtual = sharedClock()->isVirtual();
  for (;;) {
    runPending();
    if (pred()) return true;
    if (steady_clock::now() >= deadline) return false;
    std::unique_lock lock(mutex_);
    auto waitUntil = deadline;
    if (!queue_.empty()) {
      const double due = queue_.begin()->first.first;
      if (due <= clock_->now()) continue;
      if (!isVirtual) {
        auto at = steady_clock::now() +
                  duration_cast<steady_clock::duration>(duration<double>(due - clock_->now()));
        if (at < waitUntil) waitUntil = at;
      }
    }
    // Wake at least every 10 ms to re-check the predicate.
    const auto cap = steady_clock::now() + milliseconds(10);
    wake_.wait_until(lock, std::min(waitUntil, cap));
  }
}

bool RunLoop::settleUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
  using namespace std::chrono;
  auto clock = sharedClock();
  auto* vc = dynamic_cast<VirtualClock*>(clock.get());
  if (!vc) return runUntil(pred, realTimeoutSeconds);
  const auto deadline = steady_clock::now() +
                        duration_cast<steady_clock::duration>(duration<double>(realTimeoutSeconds));
  while (steady_clock::now() < deadline) {
    runPending();
    if (pred()) return true;
    if (workInFlight() == 0) {
      const double due = nextDue();
      if (due != std::numeric_limits<double>::infinity()) {
        if (due > vc->now()) vc->set(due);
        continue;
      }
    }
    // Something may still post from another thread: wait for it a little.
    if (runUntil(pred, 0.02)) return true;
    runFor(0.05);
  }
  return pred();
}

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    quit_ = false;
  }
  auto quitting = [this] {
    std::lock_guard lock(mutex_);
    return quit_;
  };
  while (!runUntil(quitting, 3600.0)) {
  }
}

void RunLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

}  // namespace platform
