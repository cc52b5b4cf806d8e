// agentsim under hostile load, for its closing figures: run by hand
// (bench/agentsim-load.sh starts agentsim and reads its peak memory).
//
//   agentsim_load PORT
//
// At once: gzip bombs (a "param" of ~100 KB inflating to 64 MB, eight at a
// time), slow connections (a byte every second), Range requests of 400
// copies of "0-", and 200 sign-ins in parallel; meanwhile one normal client
// authenticates every 200 ms and times each answer.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace {

using Clock = std::chrono::steady_clock;
int gPort = 0;

struct Answer {
  int status = -1;
  std::optional<nlohmann::json> decoded;
};

Answer post(const std::string& code, const nlohmann::json& body, const std::string& appToken = "",
            const std::string& key = "") {
  auto envelope = service::buildRequestEnvelope({.serviceCode = code,
                                                 .appToken = appToken,
                                                 .sessionKey = key,
                                                 .body = body,
                                                 .extraHeader = {}});
  httplib::Client c("127.0.0.1", gPort);
  c.set_read_timeout(60);
  auto res = c.Post("/vek/main?digest=" + envelope->digest, envelope->text, "application/json");
  Answer out;
  if (!res) return out;
  out.status = res->status;
  auto parsed = service::parseJson(res->body);
  if (parsed) {
    const auto& header = service::member(*parsed, "header");
    out.decoded =
        service::decodeAnswerResult(service::member(service::member(*parsed, "body"), "result"),
                                    service::member(header, "auth"), key);
  }
  return out;
}

const nlohmann::json kDevice = {
    {"clientType", "03"}, {"factoryOwner", "apple"}, {"deviceNo", "load"}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: agentsim_load PORT\n");
    return 2;
  }
  gPort = std::atoi(argv[1]);
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;

  // The normal client.
  std::vector<double> latencies;
  int normalFailures = 0;
  std::thread normal([&] {
    while (!stop) {
      const auto t0 = Clock::now();
      auto a = post("0000", kDevice);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (!a.decoded || (*a.decoded)["code"] != 200) ++normalFailures;
      latencies.push_back(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });

  // Gzip bombs: 8 at a time, 5 rounds.
  std::atomic<int> bombs{0}, bombsRefused{0};
  const std::string bombText = "{\"userName\":\"" + std::string(64 << 20, '0') + "\"}";
  auto bombParam = service::SecurityString::compressAndEncryption_3DES(bombText, "");
  const std::string bomb = service::compactJson(
      {{"header", {{"appToken", ""}, {"serviceCode", "5001"}}}, {"body", {{"param", *bombParam}}}});
  std::printf("gzip bomb: %zu bytes sent, %zu inflated\n", bomb.size(), bombText.size());
  for (int i = 0; i < 8; ++i) {
    load.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        httplib::Client c("127.0.0.1", gPort);
        c.set_read_timeout(60);
        auto res = c.Post("/vek/main?digest=" + service::SecurityString::encryptin_MD5(bomb, ""),
                          bomb, "application/json");
        ++bombs;
        if (res && res->status == 400) ++bombsRefused;
      }
    });
  }

  // Slow connections: 12, a byte a second for 10 s.
  std::atomic<int> slowEnded{0};
  for (int i = 0; i < 12; ++i) {
    load.emplace_back([&] {
      httplib::Client c("127.0.0.1", gPort);
      c.set_read_timeout(30);
      const std::string body(10, ' ');
      c.Post(
          "/vek/main?digest=x", body.size(),
          [&](size_t offset, size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            return sink.write(body.data() + offset, 1);
          },
          "application/json");
      ++slowEnded;
    });
  }

  // Ranges: 400 copies of "0-", 20 requests.
  std::atomic<size_t> rangeBytes{0};
  std::string copies = "bytes=0-";
  for (int i = 0; i < 399; ++i) copies += ",0-";
  load.emplace_back([&] {
    for (int i = 0; i < 20; ++i) {
      httplib::Client c("127.0.0.1", gPort);
      auto res = c.Get("/vek/servlet/getAttachment?attachmentId=1001", {{"Range", copies}});
      if (res) rangeBytes += res->body.size();
    }
  });

  // 200 sign-ins at once.
  std::atomic<int> signedIn{0};
  std::vector<std::thread> signIns;
  for (int i = 0; i < 200; ++i) {
    signIns.emplace_back([&] {
      auto auth = post("0000", kDevice);
      if (!auth.decoded) return;
      const std::string token = service::textValue((*auth.decoded)["appToken"]);
      const std::string key = service::textValue((*auth.decoded)["key"]);
      auto in = post("5001", {{"userName", "agent01"}, {"password", "123456"}}, token, key);
      if (in.decoded && (*in.decoded)["code"] == 200) ++signedIn;
    });
  }
  for (auto& t : signIns) t.join();
  for (auto& t : load) t.join();
  stop = true;
  normal.join();

  std::sort(latencies.begin(), latencies.end());
  std::printf("gzip bombs: %d sent, %d refused (400)\n", bombs.load(), bombsRefused.load());
  std::printf("slow connections: %d ended\n", slowEnded.load());
  std::printf("range answers: %zu bytes in all\n", rangeBytes.load());
  std::printf("sign-ins: %d of 200 signed in\n", signedIn.load());
  if (!latencies.empty())
    std::printf("normal requests: %zu, %d failed, median %.0f ms, slowest %.0f ms\n",
                latencies.size(), normalFailures, latencies[latencies.size() / 2],
                latencies.back());
  return 0;
}
