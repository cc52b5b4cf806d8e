// agentsim's speed on a cheap code ("5091", the user header's figures)
// beside a bare server on the same HTTP library doing the same envelope
// work (digest, deciphering, JSON, the enciphered answer) with the figures
// held in memory: run by hand (bench/agentsim-speed.sh starts both).
//
//   agentsim_speed bare              serves on a free port, prints "listening on 127.0.0.1:PORT"
//   agentsim_speed load PORT N SECS  N clients, each on one kept-alive connection
//
// The load signs in as agent01 and checks that "5091" answers the agent's
// figures before it times anything; an answer counts only when it is that
// answer (a refusal comes with HTTP 200 too). It prints one line: clients,
// requests/s, p50 and p99 in ms, failures; and ends with status 1 when any
// request failed.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bare server's one app token and session key.
const std::string kBareToken = "0123456789abcdef0123456789abcdef";
const std::string kBareKey = "abcdefghijklmnopqrstuvwxyz012345";

// The same steps agentsim takes for one request, without its database.
std::string answerBare(const std::string& body, const std::string& digest) {
  auto envelope = service::parseJson(body);
  if (!envelope || !envelope->is_object()) return {};
  const auto& header = service::member(*envelope, "header");
  const std::string code = service::textValue(service::member(header, "serviceCode"));
  const std::string token = service::textValue(service::member(header, "appToken"));
  if (service::SecurityString::encryptin_MD5(body, token) != digest) return {};
  const bool fixed = code == "0000";
  if (!fixed && token != kBareToken) return {};
  const std::string key = fixed ? service::SecurityString::fixedKeyText() : kBareKey;
  const auto& param = service::member(service::member(*envelope, "body"), "param");
  auto text = param.is_string() ? service::SecurityString::DecryptionAndDecompress(
                                      param.get<std::string>(), key, 4 << 20)
                                : std::nullopt;
  auto request = text ? service::parseJson(*text) : std::nullopt;
  if (!request || !request->is_object()) return {};
  nlohmann::json answer;
  if (fixed) {
    answer = {{"code", 200}, {"message", "成功"}, {"appToken", kBareToken}, {"key", kBareKey}};
  } else if (code == "5001") {
    const bool known = service::textValue(service::member(*request, "userName")) == "agent01" &&
                       service::textValue(service::member(*request, "password")) == "123456";
    answer = known ? nlohmann::json{{"code", 200}, {"message", "成功"}, {"userId", "1024"}}
                   : nlohmann::json{{"code", 201}, {"message", "用户名或密码错误"}};
  } else {
    if (service::textValue(service::member(*request, "userId")) != "1024" ||
        service::textValue(service::member(*request, "password")) != "123456")
      answer = {{"code", 201}, {"message", "用户未登录或密码错误,请重新登录"}};
    else
      answer = {{"code", 200},       {"message", "成功"},       {"monthPrem", 125000},
                {"monthFYC", 38000}, {"teamTotalPrem", 960000}, {"headPictureId", 7}};
  }
  auto result =
      service::SecurityString::compressAndEncryption_3DES(service::compactJson(answer), key);
  return service::compactJson({{"header", {{"auth", fixed ? 0 : 1}, {"serviceCode", code}}},
                               {"body", {{"result", result.value_or("")}}}});
}

// The library listens with a queue of five: of many clients connecting
// together, those past it wait for the kernel's retries, and their first
// request may fail. The bare server listens with agentsim's long queue.
class BareServer : public httplib::Server {
 public:
  bool listenWithALongQueue() { return ::listen(svr_sock_, 1024) == 0; }
};

// With exitWithParent the server stops once its standard input closes: a
// pipe only its starter holds, so it ends with the starter however that ends.
int serveBare(bool exitWithParent) {
  BareServer server;
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(100000);
  server.new_task_queue = [] { return new httplib::ThreadPool(96); };
  server.Post("/vek/main", [](const httplib::Request& req, httplib::Response& res) {
    auto text = answerBare(req.body, req.get_param_value("digest"));
    if (text.empty()) res.status = 400;
    res.set_content(text, "application/json;charset=UTF-8");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0 || !server.listenWithALongQueue()) {
    std::fprintf(stderr, "the bare server cannot listen\n");
    return 1;
  }
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  std::atomic<bool> piped{false};
  std::thread watcher;
  if (exitWithParent)
    watcher = std::thread([&server, &piped] {
      char c;
      for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
      }
      piped = true;
      // stop() acts only on a server already listening.
      for (int i = 0; i < 1000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      server.stop();
    });
  server.listen_after_bind();
  if (watcher.joinable()) {
    if (piped) {
      watcher.join();
    } else {
      // Ended some other way while the watcher still waits on the pipe.
      std::fflush(stdout);
      std::_Exit(0);
    }
  }
  return 0;
}

struct Envelope {
  std::string path;
  std::string text;
};

Envelope envelopeOf(const std::string& code, const nlohmann::json& body, const std::string& token,
                    const std::string& key) {
  auto e = service::buildRequestEnvelope(
      {.serviceCode = code, .appToken = token, .sessionKey = key, .body = body, .extraHeader = {}});
  return {"/vek/main?digest=" + e->digest, e->text};
}

// The decoded answer of an envelope text (no value when it does not decode).
std::optional<nlohmann::json> decoded(const std::string& text, const std::string& key) {
  auto envelope = service::parseJson(text);
  if (!envelope) return std::nullopt;
  return service::decodeAnswerResult(service::member(service::member(*envelope, "body"), "result"),
                                     service::member(service::member(*envelope, "header"), "auth"),
                                     key);
}

// Whether the answer is agent01's own figures.
bool isAgentsFigures(const std::optional<nlohmann::json>& answer) {
  return answer && (*answer)["code"] == 200 && (*answer)["monthPrem"] == 125000 &&
         (*answer)["teamTotalPrem"] == 960000 && (*answer)["headPictureId"] == 7;
}

int load(int port, int clients, double seconds) {
  // One session for all clients, as the application holds one, signed in.
  httplib::Client auth("127.0.0.1", port);
  const auto hello = envelopeOf("0000", {{"factoryOwner", "apple"}, {"deviceNo", "speed"}}, "", "");
  auto res = auth.Post(hello.path, hello.text, "application/json");
  auto answer = res && res->status == 200 ? decoded(res->body, "") : std::nullopt;
  if (!answer || (*answer)["code"] != 200) {
    std::fprintf(stderr, "no authentication\n");
    return 1;
  }
  const std::string token = service::textValue((*answer)["appToken"]);
  const std::string key = service::textValue((*answer)["key"]);
  const auto signIn = envelopeOf(
      "5001", {{"userName", "agent01"}, {"password", "123456"}, {"deviceKey", key}}, token, key);
  res = auth.Post(signIn.path, signIn.text, "application/json");
  answer = res ? decoded(res->body, key) : std::nullopt;
  if (!answer || (*answer)["code"] != 200) {
    std::fprintf(stderr, "the sign-in was refused: %s\n", answer ? answer->dump().c_str() : "");
    return 1;
  }
  const auto figures = envelopeOf("5091", {{"userId", "1024"}, {"password", "123456"}}, token, key);
  // The answer every request must bring, checked once in full: later ones
  // that are the same text are the same answer.
  res = auth.Post(figures.path, figures.text, "application/json");
  answer = res ? decoded(res->body, key) : std::nullopt;
  if (!res || res->status != 200 || !isAgentsFigures(answer)) {
    std::fprintf(stderr, "\"5091\" did not answer the agent's figures: %s\n",
                 answer ? answer->dump().c_str() : "no answer");
    return 1;
  }
  const std::string expected = res->body;

  std::mutex mutex;
  std::vector<double> latencies;
  std::atomic<int> failures{0};
  std::string firstFailure;  // what the first request that failed brought, and when
  std::vector<std::thread> threads;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&] {
      httplib::Client c("127.0.0.1", port);
      c.set_tcp_nodelay(true);
      c.set_keep_alive(true);
      std::vector<double> mine;
      while (Clock::now() < end) {
        const auto t0 = Clock::now();
        auto r = c.Post(figures.path, figures.text, "application/json");
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!r || r->status != 200 ||
            (r->body != expected && !isAgentsFigures(decoded(r->body, key)))) {
          std::lock_guard lock(mutex);
          if (failures++ == 0)
            firstFailure =
                (r ? "HTTP " + std::to_string(r->status) : httplib::to_string(r.error())) +
                " after " + std::to_string(mine.back()) + " ms";
        }
      }
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : threads) t.join();
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
  };
  std::printf("clients %d: %.0f requests/s, p50 %.2f ms, p99 %.2f ms, %d failed\n", clients,
              static_cast<double>(latencies.size()) / seconds, at(0.5), at(0.99), failures.load());
  if (failures > 0) {
    std::fprintf(stderr, "%d requests did not bring the agent's figures (the first: %s)\n",
                 failures.load(), firstFailure.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "bare") return serveBare(argc == 3 && std::string(argv[2]) == "--exit-with-parent");
  if (mode == "load" && argc == 5)
    return load(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
  std::fprintf(stderr,
               "usage: agentsim_speed bare [--exit-with-parent] | agentsim_speed load PORT CLIENTS "
               "SECONDS\n");
  return 2;
}
