#include "app/termination_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace {

constexpr char kSignalled = 's';
constexpr char kStop = 'x';

// The write end of the watcher's pipe (the handler may use nothing else).
std::atomic<int> gSignalPipe{-1};
struct sigaction gPreviousTerm {};
struct sigaction gPreviousInt {};

void onSignal(int) {
  const int saved = errno;
  if (const int fd = gSignalPipe.load(); fd >= 0) {
    const char byte = kSignalled;
    [[maybe_unused]] auto written = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit) : quit_(std::move(quit)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    platform::log("signals", "no pipe: SIGTERM and SIGINT end the process at once");
    return;
  }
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
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
  sigaction(SIGINT, &gPreviousInt, nullptr);
  gSignalPipe = -1;
  const char byte = kStop;
  [[maybe_unused]] auto written = write(pipe_[1], &byte, 1);
  if (watcher_.joinable()) watcher_.join();
  close(pipe_[0]);
  close(pipe_[1]);
}

void TerminationSignals::watch() {
  for (;;) {
    pollfd fd{pipe_[0], POLLIN, 0};
    if (poll(&fd, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    char byte = 0;
    while (read(pipe_[0], &byte, 1) == 1) {
      if (byte == kStop) return;
      platform::RunLoop::main().post([quit = quit_, alive = alive_] {
        if (!*alive) return;
        platform::log("signals", "the application ends");
        quit();
      });
    }
  }
}
