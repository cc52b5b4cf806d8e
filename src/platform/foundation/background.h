#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "run_loop.h"
#include "work_in_flight.h"

namespace platform {

// Background threads whose work has not returned yet.
int backgroundThreadsRunning();

// Waits (real time, at most seconds) until every background thread's work
// has returned; whether they all have.
bool waitForBackgroundThreads(double seconds);

// The end of the process's background work: waits as above, then joins every
// thread whose work has returned, so that none is still ending while the
// process exits. A thread still at work after seconds is let go (and false
// returned). Main thread, after the network has stopped.
bool joinBackgroundThreads(double seconds);

// Runs work on a background thread of its own.
void runInBackground(std::function<void()> work);

// Runs work on a background thread and hands its result to done on the main
// run loop.
template <class R>
void runInBackground(std::function<R()> work, std::function<void(R)> done) {
  auto flight = std::make_shared<InFlight>();
  runInBackground([work = std::move(work), done = std::move(done), flight]() mutable {
    auto result = std::make_shared<R>(work());
    RunLoop::main().post([done = std::move(done), result, flight] {
      done(std::move(*result));
      flight->release();
    });
  });
}

// Work that must stop before the process exits (a thread of its own that
// would otherwise run on while static objects go), registered by its owner.
void atProcessEnd(std::function<void()> stop);
// Runs what atProcessEnd registered, latest first, once each; then joins the
// background threads (at most seconds). Main thread.
bool endProcessWork(double seconds);

}  // namespace platform
