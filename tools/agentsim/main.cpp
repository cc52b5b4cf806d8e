// agentsim: the local agent server. See --help.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app_tokens.h"
#include "exit_with_parent.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/local_file.h"
#include "sim_clock.h"
#include "sim_database.h"
#include "sim_options.h"
#include "sim_server.h"

namespace {

// Descriptors kept for what is not a connection: the database, the
// listening socket, the log, the demo files.
constexpr rlim_t kOtherFiles = 64;

// The connections the process can hold open: its limit of open files is
// raised as far as the system lets it, and the connections kept within it,
// so that accepting a new connection never fails for want of a descriptor.
size_t connectionsWithin(int64_t wanted) {
  const auto want = static_cast<rlim_t>(wanted) + kOtherFiles;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return static_cast<size_t>(wanted);
  if (files.rlim_cur < want) {
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? want : std::min(want, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur >= want) return static_cast<size_t>(wanted);
  const rlim_t room = files.rlim_cur > 2 * kOtherFiles ? files.rlim_cur - kOtherFiles : kOtherFiles;
  std::cerr << "agentsim: at most " << room << " connections (the limit of open files)\n";
  return static_cast<size_t>(room);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = agentsim::parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "agentsim: " << error << "\n(agentsim --help tells the arguments)\n";
    return 2;
  }
  if (options->help) {
    std::cout << agentsim::helpText();
    return 0;
  }

  // Seeding takes seconds: a starter that ends meanwhile ends it as well.
  if (options->exitWithParent) agentsim::exitWithParent();
  // The demo world is dated from the server's clock: set it first.
  if (options->clock) agentsim::setSimClock(*options->clock);
  // Every file of the data folder is opened through the platform's opener,
  // which follows no link under this folder.
  platform::AppPaths::shared().setDataDir(options->dataDir);
  platform::makeLocalFolders(options->dataDir);
  auto db = agentsim::SimDatabase::open(agentsim::databaseFile(options->dataDir));
  if (!db) {
    std::cerr << "agentsim: cannot open " << agentsim::databaseFile(options->dataDir) << "\n";
    return 1;
  }

  agentsim::setUnusedTokenLifetime(options->unusedTokenSeconds);
  agentsim::setIdleTokenLifetime(options->tokenIdleSeconds);
  agentsim::setTokenLifetime(options->tokenLifetimeSeconds);
  agentsim::FaultBoard faults;
  for (const auto& [code, fault] : options->faults) faults.set(code, fault);

  // SIGINT and SIGTERM stop the server from a thread of their own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  agentsim::SimServer server(*db, faults, options->controls);
  server.storeVersion().set(options->storeVersion);
  server.setConnectionLimits(static_cast<double>(options->requestDeadlineSeconds),
                             connectionsWithin(options->maxConnections));
  const int port = server.bind(options->port);
  if (port < 0) {
    std::cerr << "agentsim: cannot listen on 127.0.0.1:" << options->port << "\n";
    return 1;
  }
  std::cout << "listening on 127.0.0.1:" << port << std::endl;

  std::thread([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    // Idle keep-alive connections would hold the stop for seconds: the
    // database is consistent after every statement, so leave shortly.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::_Exit(0);
  }).detach();
  server.listen();
  return 0;
}
