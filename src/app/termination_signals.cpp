/*
 * Turns SIGTERM, SIGINT and calls from other threads into one-byte messages on a pipe that a
 * watcher thread polls. The first signal or quit request posts the quit to the main run loop and
 * sets a deadline; when poll times out at that deadline, the watcher ends the process. The pipe's
 * write end sits in a file-wide atomic where the handler can reach it, so one live object at a
 * time is assumed.
 */
#include "app/termination_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace {

constexpr char kSignalled = 's';  // SIGTERM or SIGINT
constexpr char kQuitAsked = 'q';  // requestQuit
constexpr char kEnding = 'e';     // startGracePeriod
constexpr char kStop = 'x';       // this object goes

// The write end of the watcher's pipe (the handler may use nothing else).
std::atomic<int> gSignalPipe{-1};
struct sigaction gPreviousTerm {};
struct sigaction gPreviousInt {};

void onSignal(int) {
  // write may change errno, and the handler can interrupt code that is about to read it.
  const int saved = errno;
  if (const int fd = gSignalPipe.load(); fd >= 0) {
    const char byte = kSignalled;
    [[maybe_unused]] auto written = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit, double graceSeconds,
                                       int exitStatus)
    : quit_(std::move(quit)), graceSeconds_(graceSeconds), exitStatus_(exitStatus) {
  // Non-blocking lets the watcher's read loop drain the pipe and go back to poll, and keeps a
  // write in the handler from waiting.
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    platform::log("signals", "no pipe: SIGTERM and SIGINT end the process at once");
    return;
  }
  // Set before the handlers go in, so that the first signal already finds a pipe.
  gSignalPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &gPreviousTerm);
  sigaction(SIGINT, &action, &gPreviousInt);
  watcher_ = std::thread([this] { watch(); });
}

TerminationSignals::~TerminationSignals() {
  *alive_ = false;
  if (pipe_[0] < 0) return;
  // The old handlers return before the pipe is withdrawn, and the descriptors close after the join
  // because the watcher uses them until it reads kStop.
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
  sigaction(SIGINT, &gPreviousInt, nullptr);
  gSignalPipe = -1;
  send(kStop);
  if (watcher_.joinable()) watcher_.join();
  close(pipe_[0]);
  close(pipe_[1]);
}

void TerminationSignals::requestQuit() {
  send(kQuitAsked);
}

void TerminationSignals::startGracePeriod() {
  send(kEnding);
}

void TerminationSignals::send(char byte) {
  if (pipe_[1] < 0) return;
  // The pipe holds far more than the few bytes ever sent.
  [[maybe_unused]] auto written = write(pipe_[1], &byte, 1);
}

void TerminationSignals::post() {
  platform::RunLoop::main().post([quit = quit_, alive = alive_] {
    if (!*alive) return;
    platform::log("signals", "the application ends");
    quit();
  });
}

void TerminationSignals::endNow(const char* why) {
  platform::log("signals", std::string(why) + ": the process ends now");
  // What the application printed is kept; the log writes unbuffered.
  std::fflush(nullptr);
  _exit(exitStatus_);
}

void TerminationSignals::watch() {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  bool posted = false;
  auto startGrace = [&] {
    // The first deadline stands: a later quit request or grace call does not extend it.
    if (!deadline)
      deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(graceSeconds_));
  };
  for (;;) {
    int timeoutMs = -1;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      // A deadline already passed gives 0, since poll would take a negative value as no limit.
      timeoutMs = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd fd{pipe_[0], POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready == 0) endNow("the application did not end within its grace period");
    char byte = 0;
    while (read(pipe_[0], &byte, 1) == 1) {
      switch (byte) {
        case kStop:
          return;
        case kSignalled:
          // A second signal is a person who will not wait.
          if (posted) endNow("signalled again while ending");
          [[fallthrough]];
        case kQuitAsked:
          if (!posted) post();
          posted = true;
          startGrace();
          break;
        case kEnding:
          startGrace();
          break;
        default:
          break;
      }
    }
  }
}
