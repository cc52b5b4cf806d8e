#pragma once

#include <httplib.h>

#include <cstddef>
#include <memory>

#include "connection_table.h"

namespace agentsim {

// The HTTP server with the connection handling a hostile client cannot
// exhaust: each request's head and body must arrive within a deadline
// (not only each read within the read time-out), the listen queue is long
// enough for hundreds of connections opened at once, and when its table of
// open connections is full, a new connection closes the slowest one that
// waits on its client: no client, wherever it comes from, is refused for
// what slow ones hold.
class GuardedServer : public httplib::Server {
 public:
  struct Limits {
    double requestDeadlineSeconds = 10;
    size_t maxConnections = 1024;
    int listenBacklog = 1024;
  };

  GuardedServer();
  ~GuardedServer() override;
  // Before bindLoopback.
  void setLimits(const Limits& limits);
  const Limits& limits() const { return limits_; }

  // Binds 127.0.0.1:port (0: a free port) with the long listen queue; the
  // bound port, or -1.
  int bindLoopback(int port);

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Waits for the next request's first byte while the server runs.
  bool awaitRequest(OpenConnection& connection) const;

  Limits limits_;
  std::unique_ptr<ConnectionTable> connections_;
};

}  // namespace agentsim
