#pragma once

// A front before agentsim for tests of what is in flight at the server:
// it passes each request of the agent server on to agentsim, and keeps back
// the first request of a code given to holdRequest() before the server
// takes it, or the first answer of a code given to holdAnswer() after the
// server has answered, until that code is opened. Point the server address
// at baseUrl().

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "platform/net/local_server.h"
#include "service/codec/json_values.h"

namespace testsupport {

class HoldingFront {
 public:
  explicit HoldingFront(std::string upstream) : upstream_(std::move(upstream)) {
    server_.routes().Post("/vek/main", [this](const httplib::Request& req, httplib::Response& res) {
      const auto envelope = service::parseJson(req.body);
      const std::string code = envelope ? service::textValue(service::member(
                                              service::member(*envelope, "header"), "serviceCode"))
                                        : "";
      wait(requests_, code);
      httplib::Client client(upstream_);
      auto answer = client.Post(req.target, req.body, req.get_header_value("Content-Type"));
      wait(answers_, code);
      if (!answer) {
        res.status = 502;
        return;
      }
      res.status = answer->status;
      res.set_content(answer->body, answer->get_header_value("Content-Type"));
    });
    server_.start();
  }
  ~HoldingFront() {
    {
      std::lock_guard lock(mutex_);
      for (auto* gates : {&requests_, &answers_})
        for (auto& [code, gate] : *gates) gate.open = true;
      changed_.notify_all();
    }
    server_.stop();
  }
  std::string baseUrl() const { return server_.url(""); }

  void holdRequest(const std::string& code) { close(requests_, code); }
  void holdAnswer(const std::string& code) { close(answers_, code); }
  bool requestHeld(const std::string& code) { return held(requests_, code); }
  bool answerHeld(const std::string& code) { return held(answers_, code); }
  void openRequest(const std::string& code) { open(requests_, code); }
  void openAnswer(const std::string& code) { open(answers_, code); }

 private:
  struct Gate {
    bool taken = false;  // the first of the code came
    bool held = false;
    bool open = false;
  };
  using Gates = std::map<std::string, Gate>;

  void close(Gates& gates, const std::string& code) {
    std::lock_guard lock(mutex_);
    gates[code] = {};
  }
  bool held(Gates& gates, const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = gates.find(code);
    return it != gates.end() && it->second.held && !it->second.open;
  }
  void open(Gates& gates, const std::string& code) {
    std::lock_guard lock(mutex_);
    gates[code].open = true;
    changed_.notify_all();
  }
  void wait(Gates& gates, const std::string& code) {
    std::unique_lock lock(mutex_);
    auto it = gates.find(code);
    if (it == gates.end() || it->second.taken) return;
    it->second.taken = true;
    it->second.held = true;
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return gates[code].open; });
  }

  std::string upstream_;
  nettest::LocalServer server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Gates requests_, answers_;
};

}  // namespace testsupport
