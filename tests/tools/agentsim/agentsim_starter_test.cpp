// agentsim started for a test ends with the process that started it, however
// that ends: a test killed at its time limit leaves no server running.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tools/agentsim/agentsim_process.h"

namespace simstartertest {

// Whether something accepts a connection on 127.0.0.1:port.
bool listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// A starter: a child process that starts agentsim through the tests'
// launcher, tells its pid and port, and then waits to be killed, or leaves
// by itself (as a crash would, never stopping the server) once told to.
struct Starter {
  pid_t pid = -1;
  pid_t simPid = -1;
  int simPort = 0;
  int leave = -1;  // a byte written here makes it leave
};

Starter startStarter() {
  Starter starter;
  int told[2];
  int leave[2];
  if (::pipe2(told, O_CLOEXEC) != 0) return starter;
  if (::pipe2(leave, O_CLOEXEC) != 0) {
    ::close(told[0]);
    ::close(told[1]);
    return starter;
  }
  starter.pid = ::fork();
  if (starter.pid == 0) {
    ::close(told[0]);
    ::close(leave[1]);
    auto sim = testenv::AgentSim::start({}, {}, false, false);
    const int said[2] = {sim ? sim->pid() : -1, sim ? sim->port() : 0};
    if (::write(told[1], said, sizeof said) != sizeof said || !sim) ::_exit(1);
    char word = 0;
    while (::read(leave[0], &word, 1) < 0) {
    }
    ::_exit(0);
  }
  ::close(told[1]);
  ::close(leave[0]);
  starter.leave = leave[1];
  int said[2] = {-1, 0};
  if (starter.pid > 0 && ::read(told[0], said, sizeof said) == sizeof said) {
    starter.simPid = said[0];
    starter.simPort = said[1];
  }
  ::close(told[0]);
  return starter;
}

TEST(AgentSimStarter, EndsWhenItsStarterEndsHoweverItEnds) {
  struct Case {
    const char* how;
    int signal;  // 0: the starter leaves by itself
  };
  for (const Case& c : {Case{"killed", SIGKILL}, Case{"terminated", SIGTERM},
                        Case{"leaving without stopping it", 0}}) {
    SCOPED_TRACE(c.how);
    Starter starter = startStarter();
    ASSERT_GT(starter.pid, 0);
    ASSERT_GT(starter.simPid, 0) << "agentsim did not start";
    // Held by its pid descriptor from now on: no later process can take
    // the pid's place.
    const int ending = static_cast<int>(::syscall(SYS_pidfd_open, starter.simPid, 0));
    ASSERT_GE(ending, 0);
    EXPECT_TRUE(listening(starter.simPort));

    if (c.signal) {
      ::kill(starter.pid, c.signal);
    } else {
      const char word = 'x';
      EXPECT_EQ(::write(starter.leave, &word, 1), 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(starter.pid, &status, 0), starter.pid);
    ::close(starter.leave);

    // The descriptor turns readable once agentsim has ended; the bound only
    // keeps a broken build from hanging the suite.
    pollfd p{ending, POLLIN, 0};
    const bool ended = ::poll(&p, 1, 60'000) == 1;
    EXPECT_TRUE(ended) << "agentsim still runs after its starter ended";
    if (!ended) ::kill(starter.simPid, SIGKILL);
    ::close(ending);
  }
}

}  // namespace simstartertest
