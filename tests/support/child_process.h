#pragma once

// Tests that start a program of the build (agentapp, or the test program
// itself as a probe) in a process of its own and read what it wrote.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Starts args[0] with the arguments and environment given, its standard
// output and error both into `output`; -1 when it did not start.
pid_t spawnWithOutput(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::filesystem::path& output);

// This process's environment without the variables named (by "NAME=").
std::vector<std::string> environmentWithout(const std::vector<std::string_view>& names);

// The whole text of a file (empty when it cannot be read).
std::string fileText(const std::filesystem::path& file);

// The processor time a process has taken so far, in seconds; 0 once it is
// gone.
double processWork(pid_t pid);

// Polls pred in real time (another process's progress, not the run loop's)
// until it holds or `seconds` have passed; whether it holds.
bool waitInRealTime(const std::function<bool()>& pred, double seconds);

}  // namespace testsupport
