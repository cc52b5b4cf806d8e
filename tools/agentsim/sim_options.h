#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "faults.h"

namespace agentsim {

struct SimOptions {
  int port = 18600;
  std::filesystem::path dataDir;
  std::vector<std::pair<std::string, Fault>> faults;
  bool help = false;
  // What the store lookup reports: the application's own version unless set.
  std::string storeVersion;
  // How long an app token issued by "0000" lives while no request uses it.
  int64_t unusedTokenSeconds = 3600;
  // How long an app token lives after its last use.
  int64_t tokenIdleSeconds = 7200;
  // How long an app token lives at most, however often it is used.
  int64_t tokenLifetimeSeconds = 8 * 3600;
  // Whether the control endpoints under /_sim/ answer (--control or
  // AGENTSIM_CONTROL=1); without them they are 404.
  bool controls = false;
  // How long a request's head and body may take to arrive.
  int64_t requestDeadlineSeconds = 10;
  // How many connections may be open at once: when all are, a new one
  // closes the slowest.
  int64_t maxConnections = 1024;
  // When set, the server's clock stands at this time (seconds since 1970)
  // from the start, before the demo world is made, and moves only when moved
  // on (AGENTSIM_CLOCK or --clock).
  std::optional<double> clock;
  // Whether it ends once its standard input closes (--exit-with-parent).
  bool exitWithParent = false;
};

// Reads the command line and AGENTSIM_FAULTS; on a bad argument, no value
// and the reason in error.
std::optional<SimOptions> parseOptions(int argc, const char* const* argv, std::string& error);
std::string helpText();

// The database file inside the data folder.
std::filesystem::path databaseFile(const std::filesystem::path& dataDir);

}  // namespace agentsim
