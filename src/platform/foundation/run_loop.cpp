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
    ++changes_;
  }
  wakeUp();
  return TimerHandle(state);
}

void RunLoop::wakeUp() {
  wake_.notify_all();
  std::lock_guard lock(wakeMutex_);
  if (wakeHandler_) wakeHandler_();
}

void RunLoop::setWakeHandler(std::function<void()> wake) {
  std::lock_guard lock(wakeMutex_);
  wakeHandler_ = std::move(wake);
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

uint64_t RunLoop::sleepCount() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

double RunLoop::secondsUntilDue() const {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::numeric_limits<double>::infinity();
  const double wait = queue_.begin()->first.first - clock_->now();
  if (wait <= 0) return 0;
  return clock_->isVirtual() ? std::numeric_limits<double>::infinity() : wait;
}

void RunLoop::sleepUntilWork(std::chrono::steady_clock::time_point limit, bool untilQuit) {
  using namespace std::chrono;
  std::unique_lock lock(mutex_);
  if (untilQuit && quit_) return;
  auto wakeAt = limit;
  if (!queue_.empty()) {
    const double wait = std::min(queue_.begin()->first.first - clock_->now(), 3600.0);
    if (wait <= 0) return;
    // Under a virtual clock only runFor moves time: a later task never falls
    // due by waiting.
    if (!clock_->isVirtual())
      wakeAt = std::min(wakeAt, steady_clock::now() +
                                    duration_cast<steady_clock::duration>(duration<double>(wait)));
  }
  ++sleeps_;
  // What is posted between the look at the queue above and the sleep cannot
  // be missed: both happen under the lock a poster takes to post.
  const uint64_t seen = changes_;
  wake_.wait_until(lock, wakeAt, [&] { return changes_ != seen; });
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
  using namespace std::chrono;
  const auto end = steady_clock::now() +
                   duration_cast<steady_clock::duration>(duration<double>(std::max(0.0, seconds)));
  for (;;) {
    runPending();
    if (steady_clock::now() >= end) return;
    sleepUntilWork(end, false);
  }
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() +
                        duration_cast<steady_clock::duration>(duration<double>(realTimeoutSeconds));
  for (;;) {
    runPending();
    if (pred()) return true;
    const auto now = steady_clock::now();
    if (now >= deadline) return false;
    // pred may watch another thread's work that posts nothing: look again
    // every 10 ms.
    sleepUntilWork(std::min(deadline, now + milliseconds(10)), false);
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
  for (;;) {
    runPending();
    {
      std::lock_guard lock(mutex_);
      if (quit_) return;
    }
    // An hour at a time: a bound far enough never to matter that no clock
    // arithmetic overflows.
    sleepUntilWork(std::chrono::steady_clock::now() + std::chrono::hours(1), true);
  }
}

void RunLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    ++changes_;
  }
  wakeUp();
}

}  // namespace platform
