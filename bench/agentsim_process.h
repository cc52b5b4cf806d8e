// A built agentsim started by a benchmark on a free port of 127.0.0.1, its
// log silenced; stopped (SIGTERM, then waited for) when the object goes.
// Its standard input is a pipe only this process holds, and it is started
// with --exit-with-parent: however the benchmark ends, even killed, the
// pipe closes and agentsim ends with it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace bench {

class AgentsimProcess {
 public:
  // "EXECUTABLE --port 0 --data-dir DIR ARGS..."; port() is 0 when it did
  // not say where it listens within two minutes.
  AgentsimProcess(const std::string& executable, const std::string& dataDir,
                  const std::vector<std::string>& extra = {}) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    int link[2];
    if (pipe2(link, O_CLOEXEC) != 0) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, link[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {executable,   "--port", "0",
                                     "--data-dir", dataDir,  "--exit-with-parent"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    std::string quiet = "AGENT_LOG=0";
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("AGENT_LOG=", 0) != 0) env.push_back(*e);
    env.push_back(quiet.data());
    env.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    close(link[0]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      close(link[1]);
      return;
    }
    link_ = link[1];
    // "listening on 127.0.0.1:PORT" once the demo world is made.
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    close(fds[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) port_ = std::atoi(line.c_str() + prefix.size());
  }
  ~AgentsimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (link_ >= 0) close(link_);
  }
  AgentsimProcess(const AgentsimProcess&) = delete;
  AgentsimProcess& operator=(const AgentsimProcess&) = delete;

  pid_t pid() const { return pid_; }
  int port() const { return port_; }

  // A line of /proc/PID/status in MiB ("VmRSS", "VmHWM"); -1 when missing.
  double statusMiB(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024;
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int link_ = -1;  // the write end of agentsim's standard input
};

}  // namespace bench
