#include "guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "connection_pool.h"

namespace agentsim {

namespace {

using Clock = std::chrono::steady_clock;

// How often a connection waiting for its next request looks whether the
// server is stopping.
constexpr int kStopCheckMillis = 100;

std::string addressText(const sockaddr_storage& address, int* port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    if (port) *port = ntohs(in.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    if (port) *port = ntohs(in6.sin6_port);
  }
  return text;
}

std::string peerAddress(socket_t sock, int* port = nullptr) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  return addressText(address, port);
}

bool pollFor(socket_t sock, short events, int millis) {
  pollfd p{sock, events, 0};
  int rc = 0;
  do {
    rc = poll(&p, 1, millis);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

// One connection's stream: reads are buffered, and every read of a request
// waits at most until the request's deadline.
// A connection's address as the server library reports it.
struct Address {
  std::string ip;
  int port = 0;
};

// Marks the connection as waiting on its client while it lives.
class WaitingOnClient {
 public:
  explicit WaitingOnClient(OpenConnection& connection) : connection_(connection) {
    connection_.setWaitingOnClient(true);
  }
  ~WaitingOnClient() { connection_.setWaitingOnClient(false); }
  WaitingOnClient(const WaitingOnClient&) = delete;
  WaitingOnClient& operator=(const WaitingOnClient&) = delete;

 private:
  OpenConnection& connection_;
};

// Waits for the socket's events as the connection's client makes it wait.
bool pollClient(OpenConnection& connection, short events, int millis) {
  WaitingOnClient waiting(connection);
  return pollFor(connection.socket(), events, millis);
}

class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(OpenConnection& connection, time_t readTimeout, time_t writeTimeout)
      : connection_(connection),
        sock_(connection.socket()),
        readTimeout_(readTimeout),
        writeTimeout_(writeTimeout) {}

  void startRequest(double seconds) {
    deadline_ = Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  bool hasBufferedBytes() const { return offset_ < filled_; }

  bool is_readable() const override { return hasBufferedBytes() || waitReadable(); }
  bool is_writable() const override {
    if (!pollClient(connection_, POLLOUT, static_cast<int>(writeTimeout_ * 1000))) return false;
    // A peer that has closed its side answers a peek with 0 bytes.
    if (pollFor(sock_, POLLIN, 0)) {
      char c = 0;
      return recv(sock_, &c, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
    }
    return true;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (hasBufferedBytes()) {
      const size_t n = std::min(size, filled_ - offset_);
      std::memcpy(ptr, buffer_.data() + offset_, n);
      offset_ += n;
      return static_cast<ssize_t>(n);
    }
    if (size >= buffer_.size()) return receive(ptr, size);
    const ssize_t n = receive(buffer_.data(), buffer_.size());
    if (n <= 0) return n;
    offset_ = 0;
    filled_ = static_cast<size_t>(n);
    return read(ptr, size);
  }

  ssize_t write(const char* ptr, size_t size) override {
    // Sent at once when the socket takes it; else after waiting for room.
    ssize_t n = sendNow(ptr, size);
    while (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!pollClient(connection_, POLLOUT, static_cast<int>(writeTimeout_ * 1000))) return -1;
      n = sendNow(ptr, size);
    }
    if (n > 0) connection_.sent();
    return n;
  }

  // The addresses stay those of the connection: asked once, not per request.
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    if (!remote_) {
      remote_.emplace();
      remote_->ip = peerAddress(sock_, &remote_->port);
    }
    ip = remote_->ip;
    port = remote_->port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    if (!local_) {
      local_.emplace();
      sockaddr_storage address{};
      socklen_t length = sizeof address;
      if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        local_->ip = addressText(address, &local_->port);
    }
    ip = local_->ip;
    port = local_->port;
  }
  socket_t socket() const override { return sock_; }

 private:
  // Waits for bytes up to the read time-out and never past the deadline.
  bool waitReadable() const {
    const auto left = deadline_ - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
    return pollClient(connection_, POLLIN,
                      static_cast<int>(std::min<int64_t>(millis, int64_t{readTimeout_} * 1000)));
  }
  // Reads what has come, waiting for more up to the read time-out and
  // never past the deadline.
  ssize_t receive(char* ptr, size_t size) {
    if (deadline_ <= Clock::now()) return -1;
    ssize_t n = receiveNow(ptr, size);
    while (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitReadable()) return -1;
      n = receiveNow(ptr, size);
    }
    return n;
  }
  ssize_t receiveNow(char* ptr, size_t size) {
    ssize_t n = 0;
    do {
      n = recv(sock_, ptr, size, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) connection_.received(static_cast<size_t>(n));
    return n;
  }
  ssize_t sendNow(const char* ptr, size_t size) {
    ssize_t n = 0;
    do {
      n = send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  OpenConnection& connection_;
  socket_t sock_;
  time_t readTimeout_;
  time_t writeTimeout_;
  Clock::time_point deadline_ = Clock::now();
  std::array<char, 4096> buffer_{};
  size_t offset_ = 0;
  size_t filled_ = 0;
  mutable std::optional<Address> remote_;
  mutable std::optional<Address> local_;
};

}  // namespace

// Threads beyond the table's capacity, for connections being closed while
// new ones start.
constexpr size_t kSpareThreads = 64;

GuardedServer::GuardedServer() : connections_(std::make_unique<ConnectionTable>(1024)) {
  // Kept-alive connections serve many requests (the library closes one
  // after five by default).
  set_keep_alive_max_count(100000);
  // A port another server holds is refused: the library's own options would
  // share it (SO_REUSEPORT), splitting the connections between the two.
  set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // A thread for each connection of the table; should every thread be
  // taken, the slowest connection makes room.
  new_task_queue = [this] {
    return new ConnectionPool(limits_.maxConnections + kSpareThreads,
                              [this] { connections_->closeSlowest(); });
  };
}

GuardedServer::~GuardedServer() = default;

void GuardedServer::setLimits(const Limits& limits) {
  limits_ = limits;
  connections_ = std::make_unique<ConnectionTable>(limits.maxConnections);
}

int GuardedServer::bindLoopback(int port) {
  const int bound =
      port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
  // The library listens with a queue of five: connections opened together
  // beyond that would be refused or dropped.
  if (bound > 0 && ::listen(svr_sock_, limits_.listenBacklog) != 0) return -1;
  return bound;
}

bool GuardedServer::awaitRequest(OpenConnection& connection) const {
  const auto end = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
  while (svr_sock_ != INVALID_SOCKET) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    if (pollClient(connection, POLLIN,
                   static_cast<int>(std::min<int64_t>(left.count(), kStopCheckMillis))))
      return true;
  }
  return false;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  bool ok = false;
  {
    auto connection = connections_->open(sock);
    DeadlineStream stream(*connection, read_timeout_sec_, write_timeout_sec_);
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
      connection->startRequest();
      if (!stream.hasBufferedBytes() && !awaitRequest(*connection)) break;
      stream.startRequest(limits_.requestDeadlineSeconds);
      bool closed = false;
      ok = process_request(stream, left == 1, closed, nullptr);
      if (!ok || closed) break;
    }
    connections_->close(connection);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace agentsim
