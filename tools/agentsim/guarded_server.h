#pragma once

#include <httplib.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace agentsim {

// The HTTP server with the connection handling a hostile client cannot
// exhaust: each request's head and body must arrive within a deadline
// (not only each read within the read time-out), one client address holds
// at most a bounded number of open connections, and the listen queue is
// long enough for hundreds of connections opened at once.
class GuardedServer : public httplib::Server {
 public:
  struct Limits {
    double requestDeadlineSeconds = 10;
    size_t connectionsPerAddress = 512;
    int listenBacklog = 1024;
  };

  GuardedServer();
  void setLimits(const Limits& limits) { limits_ = limits; }
  const Limits& limits() const { return limits_; }

  // Binds 127.0.0.1:port (0: a free port) with the long listen queue; the
  // bound port, or -1.
  int bindLoopback(int port);

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Counts the connection of the address; false when it holds too many.
  bool admit(const std::string& address);
  void release(const std::string& address);
  // Waits for the next request's first byte while the server runs.
  bool awaitRequest(socket_t sock) const;

  Limits limits_;
  std::mutex mutex_;
  std::map<std::string, size_t> openByAddress_;
};

}  // namespace agentsim
