#pragma once

// A front before an HTTP server that keeps each connection open after its
// first answer and closes it, unanswered, when the next request has arrived
// on it: every request that goes out on a kept connection dies before any
// byte of its answer. First requests are passed to the server behind (method,
// path, Content-Type and body) and its answer given back (status,
// Content-Type and body), kept alive.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class ClosingFront {
 public:
  // upstream: "http://127.0.0.1:PORT".
  explicit ClosingFront(std::string upstream) : upstream_(std::move(upstream)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept(); });
  }
  ~ClosingFront() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_) connection.join();
    if (listener_ >= 0) ::close(listener_);
  }
  ClosingFront(const ClosingFront&) = delete;
  ClosingFront& operator=(const ClosingFront&) = delete;

  bool listening() const { return port_ != 0; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Connections taken, requests answered (counted as their answer begins
  // to go), and connections closed as their second request arrived.
  int connections() const { return connections_count_; }
  int answered() const { return answered_; }
  int closedAtSecond() const { return closedAtSecond_; }

 private:
  // Waits until fd can be read or the front stops: false when stopping.
  bool readable(int fd) const {
    while (!stopping_) {
      pollfd watch{fd, POLLIN, 0};
      if (::poll(&watch, 1, 50) > 0) return true;
    }
    return false;
  }
  void accept() {
    while (readable(listener_)) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_count_;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }
  struct Request {
    std::string method, path, contentType, body;
  };
  // One request read whole; no value when the connection ends first.
  std::optional<Request> readRequest(int fd) const {
    std::string data;
    size_t headEnd = std::string::npos;
    char buffer[16384];
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!readable(fd)) return std::nullopt;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return std::nullopt;
      data.append(buffer, static_cast<size_t>(n));
    }
    Request request;
    const std::string head = data.substr(0, headEnd);
    const size_t space = head.find(' ');
    request.method = head.substr(0, space);
    request.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
    size_t bodyLength = 0;
    for (size_t at = head.find("\r\n"); at != std::string::npos;) {
      const size_t next = head.find("\r\n", at + 2);
      const std::string line = head.substr(at + 2, next - at - 2);
      const size_t colon = line.find(':');
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      if (name == "content-length") bodyLength = std::strtoul(value.c_str(), nullptr, 10);
      if (name == "content-type") request.contentType = value;
      at = next;
    }
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < bodyLength) {
      if (!readable(fd)) return std::nullopt;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return std::nullopt;
      request.body.append(buffer, static_cast<size_t>(n));
    }
    return request;
  }
  void serve(int fd) {
    auto request = readRequest(fd);
    if (!request) return;
    httplib::Client upstream(upstream_);
    auto answer = request->method == "POST"
                      ? upstream.Post(request->path, request->body, request->contentType)
                      : upstream.Get(request->path);
    const int status = answer ? answer->status : 502;
    const std::string body = answer ? answer->body : "";
    const std::string contentType =
        answer ? answer->get_header_value("Content-Type") : "text/plain";
    const std::string out = "HTTP/1.1 " + std::to_string(status) +
                            " Answer\r\nContent-Type: " + contentType +
                            "\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: keep-alive\r\n\r\n" + body;
    // Counted before it goes: once its last byte is out, the client may
    // have read it and a test looked at the count before this thread runs
    // again.
    ++answered_;
    for (size_t sent = 0; sent < out.size();) {
      const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
    // The next request on this connection: read, and the connection closed
    // without a word.
    if (readRequest(fd)) ++closedAtSecond_;
  }

  std::string upstream_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_count_{0};
  std::atomic<int> answered_{0};
  std::atomic<int> closedAtSecond_{0};
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;  // last: started once the rest exists
};

}  // namespace nettest
