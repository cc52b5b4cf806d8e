#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// While it lives, SIGTERM and SIGINT end the application in order: the
// handler only wakes a watcher thread, which posts `quit` to the main run
// loop, so the application is told (applicationWillTerminate) on the main
// thread, between two tasks, and nothing is cut off half-way. The previous
// handlers come back when it goes.
//
// A main thread that is busy (a task that does not end) never runs that
// quit: from the signal on, the watcher gives the application a grace
// period to end, and past it ends the process itself, with the status an
// orderly end has. What the application stores survives that: its databases
// write in transactions and its files are replaced whole, so a forced end
// keeps each store as it was before or after a write. A second signal during
// the grace period ends the process at once.
class TerminationSignals {
 public:
  // Seconds between the quit and the forced end.
  static constexpr double kGraceSeconds = 5;

  // `exitStatus` is what the process ends with when the watcher ends it.
  explicit TerminationSignals(std::function<void()> quit, double graceSeconds = kGraceSeconds,
                              int exitStatus = 0);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // From any thread: the quit is posted as for a signal (once), and the
  // grace period starts. For a request to end that a thread other than the
  // main one has seen (the window's close while the main thread is busy).
  void requestQuit();
  // The application has begun to end by another way (the window closed):
  // past the grace period the process ends even when the rest of its end
  // (joining background work) hangs.
  void startGracePeriod();

 private:
  void watch();
  void post();
  [[noreturn]] void endNow(const char* why);
  void send(char byte);

  std::function<void()> quit_;
  double graceSeconds_;
  int exitStatus_;
  // False once this object has gone: a quit already posted does nothing.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  int pipe_[2] = {-1, -1};
  std::thread watcher_;
};
