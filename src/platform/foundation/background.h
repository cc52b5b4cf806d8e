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

// Whether the process's end has begun (endProcessWork): work in the
// background stops where it can, and no store write begins. Any thread.
bool processEnding();

// Marks the process's end as begun, as endProcessWork's first step does:
// processEnding() holds from here on. Any thread.
void beginProcessEnd();

// A run of the application begins (main thread): processEnding() no longer
// holds. A process runs the application once, a test's may run it again
// after its end, and that run's stores are written as the first run's were.
void beginProcessWork();

// A write to a store made off the main thread, held while it lasts: the end
// of the process waits for the writes in progress (within its bound). None
// begins once the end has begun: begun() is false, and the write is to be
// left out (what it would store is the next run's to write).
class StoreWrite {
 public:
  StoreWrite();
  ~StoreWrite();
  StoreWrite(const StoreWrite&) = delete;
  StoreWrite& operator=(const StoreWrite&) = delete;
  bool begun() const { return begun_; }

 private:
  bool begun_ = false;
};

// Store writes in progress (StoreWrite).
int storeWritesInProgress();

// Whether the end of the process (endProcessWork) is waiting for store
// writes in progress: from when it finds one until none is left or its
// bound has passed. Any thread.
bool processEndWaitsForStoreWrites();

// The end of the process's background work. Main thread, once the
// application has ended (its own stores written):
//   - processEnding() holds from here on;
//   - what atProcessEnd registered runs, latest first, once each;
//   - the store writes in progress are waited for, at most storeSeconds;
//   - the background threads are joined, those still at work waited for at
//     most otherSeconds and let go past it.
// Whether every background thread was joined: when not, what still runs
// writes nothing lasting and the process is to end without waiting for it
// (nor running the static objects' destructors under it).
bool endProcessWork(double storeSeconds, double otherSeconds);
// The same, every thread waited for at most seconds.
bool endProcessWork(double seconds);

}  // namespace platform
