#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "run_loop.h"
#include "work_in_flight.h"

namespace platform {

// Runs work on a detached thread.
inline void runInBackground(std::function<void()> work) {
  auto flight = std::make_shared<InFlight>();
  std::thread([work = std::move(work), flight] {
    work();
    flight->release();
  }).detach();
}

// Runs work on a detached thread and hands its result to done on the main
// run loop.
template <class R>
void runInBackground(std::function<R()> work, std::function<void(R)> done) {
  auto flight = std::make_shared<InFlight>();
  std::thread([work = std::move(work), done = std::move(done), flight]() mutable {
    auto result = std::make_shared<R>(work());
    RunLoop::main().post([done = std::move(done), result, flight] {
      done(std::move(*result));
      flight->release();
    });
  }).detach();
}

}  // namespace platform
