#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "run_loop.h"
#include "work_in_flight.h"

namespace platform {

// Background threads whose work has not returned yet. The application waits
// for them before it exits, so that none reads what the exit takes down.
inline std::atomic<int> backgroundThreadsRunning{0};

// Waits (real time, at most seconds) until every background thread's work
// has returned; whether they all have.
inline bool waitForBackgroundThreads(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (backgroundThreadsRunning.load() > 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Runs work on a detached thread.
inline void runInBackground(std::function<void()> work) {
  auto flight = std::make_shared<InFlight>();
  ++backgroundThreadsRunning;
  std::thread([work = std::move(work), flight] {
    work();
    flight->release();
    --backgroundThreadsRunning;
  }).detach();
}

// Runs work on a detached thread and hands its result to done on the main
// run loop.
template <class R>
void runInBackground(std::function<R()> work, std::function<void(R)> done) {
  auto flight = std::make_shared<InFlight>();
  ++backgroundThreadsRunning;
  std::thread([work = std::move(work), done = std::move(done), flight]() mutable {
    auto result = std::make_shared<R>(work());
    RunLoop::main().post([done = std::move(done), result, flight] {
      done(std::move(*result));
      flight->release();
    });
    --backgroundThreadsRunning;
  }).detach();
}

}  // namespace platform
