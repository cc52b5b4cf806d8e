#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "faults.h"
#include "paged_lists.h"
#include "repeated_requests.h"
#include "request_log.h"
#include "store_lookup.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace agentsim {

class SimDatabase;
class GuardedServer;

// The local agent server on 127.0.0.1: POST /vek/main?digest=, the picture
// and attachment servlets, and the control endpoints under /_sim/ (the SMS
// codes sent, the clock, the fault switches), which answer only when the
// server was started with them; otherwise every /_sim/ address is 404.
class SimServer {
 public:
  SimServer(SimDatabase& db, FaultBoard& faults, bool controls = false);
  ~SimServer();

  // How long a request's head and body may take to arrive, and how many
  // connections may be open at once (before bind): when all are, a new one
  // closes the slowest.
  void setConnectionLimits(double requestDeadlineSeconds, size_t maxConnections);
  // Binds 127.0.0.1:port (0: a free port); the bound port, or -1.
  int bind(int port);
  // Serves until stop().
  bool listen();
  void stop();

  // Answers one POST of /vek/main: the raw body, the digest of its URL and
  // the peer's address.
  void answerMain(const std::string& body, const std::string& digest, const std::string& source,
                  httplib::Response& res);

  RequestLog& requestLog() { return log_; }
  // The version the store lookup reports.
  StoreVersion& storeVersion() { return storeVersion_; }
  // The lists tests script (POST /_sim/list).
  PagedLists& pagedLists() { return lists_; }

 private:
  void addMainEndpoint();
  void addControlEndpoints();
  // Waits up to seconds, less when the server stops.
  void stall(double seconds) const;

  SimDatabase& db_;
  FaultBoard& faults_;
  RequestLog log_;
  StoreVersion storeVersion_;
  PagedLists lists_;
  AnsweredRequests answered_;
  std::unique_ptr<GuardedServer> http_;
  std::atomic<bool> stopping_{false};
  const bool controls_;
};

}  // namespace agentsim
