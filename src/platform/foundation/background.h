#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "run_loop.h"

namespace platform {

// Runs work on a detached thread.
inline void runInBackground(std::function<void()> work) {
  std::thread(std::move(work)).detach();
}

// Runs work on a detached thread and hands its result to done on the main
// run loop.
template <class R>
void runInBackground(std::function<R()> work, std::function<void(R)> done) {
  std::thread([work = std::move(work), done = std::move(done)]() mutable {
    auto result = std::make_shared<R>(work());
    RunLoop::main().post([done = std::move(done), result] { done(std::move(*result)); });
  }).detach();
}

}  // namespace platform
