/*
 * Starts a detached thread that reads standard input until it ends or fails, then sends this
 * process SIGTERM.
 */
#include "exit_with_parent.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace agentsim {

void exitWithParent() {
  sigset_t stopSignals, before;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits this mask, so the signals must be blocked before it starts.
  pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
  std::thread([] {
    char buffer[256];
    for (;;) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0 || (n < 0 && errno == EINTR)) continue;
      break;
    }
    kill(getpid(), SIGTERM);
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace agentsim
