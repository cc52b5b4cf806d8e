/*
 * Helpers for running a child process and watching it: one starts it with its output sent to a
 * file, others prepare its environment, read that file back, measure its processor time and poll
 * for a condition. They keep no state between calls, so the pid and the output path are the
 * caller's to hold.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

// Needs at least one argument, and args[0] must be a path, since posix_spawn does not search PATH.
// Returns -1 when the start fails; otherwise the caller has to reap the child.
pid_t spawnWithOutput(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::filesystem::path& output) {
  // The pointers borrow from args and env, which outlive the call; both arrays must end in a null
  // pointer.
  std::vector<char*> cargs;
  for (const auto& a : args) cargs.push_back(const_cast<char*>(a.c_str()));
  cargs.push_back(nullptr);
  std::vector<char*> cenv;
  for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open: stderr then shares stdout's file offset, so the two streams don't
  // overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::vector<std::string> environmentWithout(const std::vector<std::string_view>& names) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    bool dropped = false;
    // The "=" must follow directly: "PATH" drops "PATH=/bin" but keeps "PATHS=x".
    for (const auto name : names)
      dropped |= entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
    if (!dropped) env.emplace_back(entry);
  }
  return env;
}

// A file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Seconds of processor time, so 2 s and 500000000 ns give 2.5. A failed reading also gives 0.
double processWork(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

bool waitInRealTime(const std::function<bool()>& pred, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look catches a change during the final sleep, and tests the condition once even when
  // seconds is 0.
  return pred();
}

}  // namespace testsupport
