#include "connection_pool.h"

#include <algorithm>

namespace agentsim {

namespace {

void joinAll(std::vector<std::thread>& threads) {
  for (auto& t : threads)
    if (t.joinable()) t.join();
  threads.clear();
}

}  // namespace

ConnectionPool::ConnectionPool(size_t maxThreads, std::function<void()> whenFull,
                               RestingThreads resting)
    : maxThreads_(maxThreads), whenFull_(std::move(whenFull)), resting_(resting) {}

ConnectionPool::~ConnectionPool() {
  shutdown();
}

void ConnectionPool::enqueue(std::function<void()> fn) {
  bool full = false;
  std::vector<std::thread> ended;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    ended = takeEnded();
    jobs_.push_back(std::move(fn));
    if (idle_ < jobs_.size() && threads_.size() < maxThreads_) {
      threads_.emplace_back([this] { work(); });
    } else {
      full = idle_ < jobs_.size();
      ready_.notify_one();
    }
  }
  joinAll(ended);
  if (full && whenFull_) whenFull_();
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> threads;
  std::vector<std::thread> ended;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
    ended = takeEnded();
  }
  ready_.notify_all();
  joinAll(threads);
  joinAll(ended);
  // A thread that ended while the others were joined.
  std::lock_guard lock(mutex_);
  joinAll(ended_);
}

size_t ConnectionPool::threadCount() {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

size_t ConnectionPool::idleTimeOuts() {
  std::lock_guard lock(mutex_);
  return idleTimeOuts_;
}

std::vector<std::thread> ConnectionPool::takeEnded() {
  std::vector<std::thread> ended;
  ended.swap(ended_);
  return ended;
}

void ConnectionPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken =
        ready_.wait_for(lock, resting_.idleTime, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (!woken) {
      ++idleTimeOuts_;
      if (threads_.size() <= resting_.threads) continue;
      // Idle too long beyond the resting threads: this thread ends. Its
      // handle is joined by whoever next takes the ended ones (an earlier
      // ended thread is joined here, so that at most one waits).
      const auto self = std::find_if(threads_.begin(), threads_.end(), [](const std::thread& t) {
        return t.get_id() == std::this_thread::get_id();
      });
      if (self == threads_.end()) return;  // shutting down: joined there
      auto earlier = takeEnded();
      ended_.push_back(std::move(*self));
      threads_.erase(self);
      lock.unlock();
      joinAll(earlier);
      return;
    }
    if (jobs_.empty()) return;  // stopping with nothing left to do
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace agentsim
