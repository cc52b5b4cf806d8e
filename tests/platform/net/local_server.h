#pragma once

// An HTTP server on a free loopback port for the client's tests.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace nettest {

class LocalServer {
 public:
  // One request per connection, so that stopping does not wait for idle
  // keep-alive connections.
  LocalServer() : server_(std::make_unique<httplib::Server>()) {
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(1);
  }
  ~LocalServer() { stop(); }

  httplib::Server& routes() { return *server_; }

  // Returns once the server runs (or could not): stop() acts only on a
  // server that runs, however late its thread begins.
  void start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_->listen_after_bind();
      ended_ = true;
    });
    while (!server_->is_running() && !ended_)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> ended_{false};
  int port_ = 0;
};

}  // namespace nettest
