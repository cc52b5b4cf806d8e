#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace agentsim {

// One open connection as its thread reports it: when its request began, when
// a byte last moved, how many bytes of the request have come, and whether
// the thread is waiting on the client (for a request, its bytes, or room
// to send the answer) rather than working on an answer.
class OpenConnection {
 public:
  using Clock = std::chrono::steady_clock;

  explicit OpenConnection(int sock);
  int socket() const { return sock_; }

  // A request begins (or the wait for the next one on a kept-alive connection).
  void startRequest();
  void received(size_t bytes);
  void sent();
  void setWaitingOnClient(bool waiting) { waitingOnClient_ = waiting; }
  bool waitingOnClient() const { return waitingOnClient_; }
  // How slow the client is: the seconds since a byte last moved plus the
  // request's seconds per byte so far. Larger is slower.
  double slowness(Clock::time_point now) const;

 private:
  static int64_t ticks(Clock::time_point t) { return t.time_since_epoch().count(); }

  const int sock_;
  std::atomic<int64_t> requestStart_;
  std::atomic<int64_t> lastProgress_;
  std::atomic<uint64_t> requestBytes_{0};
  std::atomic<bool> waitingOnClient_{false};
};

// The server's open connections, at most `capacity` of them. When a new
// one comes to a full table, the slowest connection waiting on its client
// (the longest idle first, then the slowest sender or reader) is closed
// to make room: a new client is never refused for what others hold.
class ConnectionTable {
 public:
  explicit ConnectionTable(size_t capacity) : capacity_(capacity) {}

  // Registers the connection, closing the slowest other one when full.
  std::shared_ptr<OpenConnection> open(int sock);
  void close(const std::shared_ptr<OpenConnection>& connection);
  // Closes the slowest connection waiting on its client (its thread sees
  // its socket end); false when none waits.
  bool closeSlowest();

  size_t size() const;
  size_t capacity() const { return capacity_; }

 private:
  bool closeSlowestLocked();

  const size_t capacity_;
  mutable std::mutex mutex_;
  std::map<int, std::shared_ptr<OpenConnection>> open_;
};

}  // namespace agentsim
