/*
 * Measures how long the main run loop leaves a posted task waiting. A poster thread keeps at most
 * one task in flight, and the task itself records its wait when the loop runs it. Both work on one
 * State under its mutex, which the accessors also take; a task unanswered past the ceiling aborts
 * the program.
 */
#include "support/main_loop_watch.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/run_loop.h"

namespace testsupport {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(5);

double secondsOf(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

struct MainLoopWatch::State {
  clockid_t mainClock{};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  bool waiting = false;  // a task posted and not yet run
  double postedAt = 0;   // the main thread's processor time then
  double longest = 0;
  int answered = 0;
};

MainLoopWatch::MainLoopWatch(double ceilingSeconds) : state_(std::make_shared<State>()) {
  // Takes the clock of the calling thread, so a watch made on another thread would measure that
  // one instead.
  pthread_getcpuclockid(pthread_self(), &state_->mainClock);
  poster_ = std::thread([state = state_, ceilingSeconds] {
    auto postedReal = std::chrono::steady_clock::now();
    while (!state->stop) {
      std::this_thread::sleep_for(kInterval);
      std::lock_guard lock(state->mutex);
      if (state->waiting) {
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - postedReal;
        // Judged in real time, because a blocked main thread uses no processor time and would
        // never reach the ceiling.
        if (waited.count() > ceilingSeconds) {
          static const char message[] =
              "MainLoopWatch: the main run loop has not answered; the test program ends here\n";
          ssize_t written = write(2, message, sizeof message - 1);
          (void)written;
          std::abort();
        }
        continue;
      }
      state->waiting = true;
      state->postedAt = secondsOf(state->mainClock);
      postedReal = std::chrono::steady_clock::now();
      // The task shares ownership of the state, so one that runs after the watch is gone still
      // finds it.
      platform::RunLoop::main().post([state] {
        std::lock_guard lock(state->mutex);
        state->longest = std::max(state->longest, secondsOf(state->mainClock) - state->postedAt);
        state->waiting = false;
        ++state->answered;
      });
    }
  });
}

MainLoopWatch::~MainLoopWatch() {
  state_->stop = true;
  poster_.join();
}

// A task still waiting is not in this figure; its wait enters only once it runs.
double MainLoopWatch::longestWait() const {
  std::lock_guard lock(state_->mutex);
  return state_->longest;
}

int MainLoopWatch::answered() const {
  std::lock_guard lock(state_->mutex);
  return state_->answered;
}

}  // namespace testsupport
