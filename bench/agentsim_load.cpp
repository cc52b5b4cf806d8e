// agentsim under hostile load, for its closing figures: run by hand
// (bench/agentsim-load.sh starts agentsim and reads its peak memory).
//
//   agentsim_load PORT
//
// At once: gzip bombs (a "param" of ~100 KB inflating to 64 MB, eight at a
// time, sent under a signed-in session so that they pass the token check and
// reach the decompressor), 600 slow connections from 127.0.0.1 (300 that
// send nothing, 300 that send a byte a second), Range requests of 400
// copies of "0-", and 200 sign-ins in parallel; meanwhile one signed-in
// client asks for the user header's figures ("5091") every 200 ms and times
// each answer. Each kind of request is first checked to bring its real
// answer; the program ends with status 1 when any answer is not the real one,
// when fewer than the 600 slow connections could be opened (the load was
// not there) or when a figures answer took a second or more (the goal).
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
int gPort = 0;

struct Session {
  std::string token;
  std::string key;
};

struct Answer {
  int status = -1;
  std::optional<nlohmann::json> decoded;
  std::string headerMessage;  // of an envelope without a body
};

Answer postText(const std::string& envelopeText, const std::string& digest,
                const std::string& key) {
  httplib::Client c("127.0.0.1", gPort);
  c.set_read_timeout(60);
  auto res = c.Post("/vek/main?digest=" + digest, envelopeText, "application/json");
  Answer out;
  if (!res) return out;
  out.status = res->status;
  auto parsed = service::parseJson(res->body);
  if (parsed) {
    const auto& header = service::member(*parsed, "header");
    out.headerMessage = service::textValue(service::member(header, "message"));
    out.decoded =
        service::decodeAnswerResult(service::member(service::member(*parsed, "body"), "result"),
                                    service::member(header, "auth"), key);
  }
  return out;
}

Answer post(const std::string& code, const nlohmann::json& body, const Session& session = {}) {
  auto envelope = service::buildRequestEnvelope({.serviceCode = code,
                                                 .appToken = session.token,
                                                 .sessionKey = session.key,
                                                 .body = body,
                                                 .extraHeader = {}});
  if (!envelope) return {};
  return postText(envelope->text, envelope->digest, session.key);
}

bool isOk(const Answer& a) {
  return a.decoded && (*a.decoded)["code"] == 200;
}

const nlohmann::json kDevice = {
    {"clientType", "03"}, {"factoryOwner", "apple"}, {"deviceNo", "load"}};

// A session signed in as agent01; no value when either step was refused.
std::optional<Session> signedIn() {
  auto auth = post("0000", kDevice);
  if (!isOk(auth)) return std::nullopt;
  Session session{service::textValue((*auth.decoded)["appToken"]),
                  service::textValue((*auth.decoded)["key"])};
  auto in =
      post("5001", {{"userName", "agent01"}, {"password", "123456"}, {"deviceKey", session.key}},
           session);
  if (!isOk(in)) return std::nullopt;
  return session;
}

// Whether "5091" answered agent01's figures.
bool isAgentsFigures(const Answer& a) {
  return isOk(a) && (*a.decoded)["monthPrem"] == 125000 && (*a.decoded)["headPictureId"] == 7;
}

// A "5001" request of the session whose "param" inflates to a user name of
// `bytes` zeros: the envelope text and its digest.
std::pair<std::string, std::string> inflating(const Session& session, size_t bytes) {
  const std::string text = "{\"userName\":\"" + std::string(bytes, '0') + "\"}";
  auto param = service::SecurityString::compressAndEncryption_3DES(text, session.key);
  const std::string envelope =
      service::compactJson({{"header", {{"appToken", session.token}, {"serviceCode", "5001"}}},
                            {"body", {{"param", param.value_or("")}}}});
  return {envelope, service::SecurityString::encryptin_MD5(envelope, session.token)};
}

int connectLoopback() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(gPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The slowest figures answer under the load stays below this.
constexpr double kGoalMs = 1000;
// Slow connections the load holds open, half silent, half dripping.
constexpr int kSlowConnections = 600;

int fail(const char* what) {
  std::fprintf(stderr, "agentsim_load: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: agentsim_load PORT\n");
    return 2;
  }
  gPort = std::atoi(argv[1]);

  // Each kind of request brings its real answer before the load begins.
  const auto session = signedIn();
  if (!session) return fail("agent01 could not sign in");
  if (!isAgentsFigures(post("5091", {{"userId", "1024"}, {"password", "123456"}}, *session)))
    return fail("\"5091\" did not answer agent01's figures");
  // The bomb's shape inflating to 1 MB is read and answered (a refused
  // sign-in): the same envelope inflating to 64 MB can only be refused by
  // the decompressor's cap.
  const auto [small, smallDigest] = inflating(*session, size_t{1} << 20);
  const auto control = postText(small, smallDigest, session->key);
  if (!control.decoded || (*control.decoded)["code"] != 201)
    return fail("a sign-in of 1 MB under the session was not read and answered");
  httplib::Client plain("127.0.0.1", gPort);
  auto whole = plain.Get("/vek/servlet/getAttachment?attachmentId=1001");
  if (!whole || whole->status != 200 || whole->body.rfind("%PDF-", 0) != 0)
    return fail("attachment 1001 is not its PDF");
  const size_t documentSize = whole->body.size();

  std::atomic<bool> stop{false};
  std::vector<std::thread> load;

  // The normal client.
  std::vector<double> latencies;
  int normalFailures = 0;
  std::thread normal([&] {
    const auto own = signedIn();
    while (!stop) {
      const auto t0 = Clock::now();
      const bool ok =
          own && isAgentsFigures(post("5091", {{"userId", "1024"}, {"password", "123456"}}, *own));
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (!ok) ++normalFailures;
      latencies.push_back(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });

  // Gzip bombs: 8 at a time, 5 rounds, under the signed-in session.
  std::atomic<int> bombs{0}, bombsAtDecompressor{0};
  const auto [bomb, bombDigest] = inflating(*session, size_t{64} << 20);
  std::printf("gzip bomb: %zu bytes sent, %zu inflated\n", bomb.size(), size_t{64} << 20);
  for (int i = 0; i < 8; ++i) {
    load.emplace_back([&, bomb = bomb, bombDigest = bombDigest] {
      for (int round = 0; round < 5; ++round) {
        auto a = postText(bomb, bombDigest, session->key);
        ++bombs;
        // Refused as content that does not decode: past the digest and token.
        if (a.status == 400 && a.headerMessage == "请求内容无法解析") ++bombsAtDecompressor;
      }
    });
  }

  // Slow connections from 127.0.0.1: 300 silent, 300 sending a byte a
  // second, for 10 s.
  std::vector<int> silent, dripping;
  const std::string head =
      "POST /vek/main?digest=x HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: 100\r\n\r\n";
  for (int i = 0; i < kSlowConnections / 2; ++i) silent.push_back(connectLoopback());
  for (int i = 0; i < kSlowConnections / 2; ++i) {
    const int fd = connectLoopback();
    if (fd >= 0) send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    dripping.push_back(fd);
  }
  const auto opened = static_cast<int>(
      std::count_if(silent.begin(), silent.end(), [](int fd) { return fd >= 0; }) +
      std::count_if(dripping.begin(), dripping.end(), [](int fd) { return fd >= 0; }));
  load.emplace_back([&] {
    for (int second = 0; second < 10; ++second) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      for (int fd : dripping)
        if (fd >= 0) send(fd, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  });

  // Ranges: 400 copies of "0-", 20 requests, each the whole document once.
  std::atomic<int> rangesWhole{0};
  std::string copies = "bytes=0-";
  for (int i = 0; i < 399; ++i) copies += ",0-";
  load.emplace_back([&] {
    for (int i = 0; i < 20; ++i) {
      httplib::Client c("127.0.0.1", gPort);
      auto res = c.Get("/vek/servlet/getAttachment?attachmentId=1001", {{"Range", copies}});
      if (res && res->status == 206 && res->body == whole->body) ++rangesWhole;
    }
  });

  // 200 sign-ins at once.
  std::atomic<int> signIns{0};
  std::vector<std::thread> signInThreads;
  for (int i = 0; i < 200; ++i) {
    signInThreads.emplace_back([&] {
      if (signedIn()) ++signIns;
    });
  }
  for (auto& t : signInThreads) t.join();
  for (auto& t : load) t.join();
  stop = true;
  normal.join();
  for (int fd : silent) close(fd);
  for (int fd : dripping) close(fd);

  std::sort(latencies.begin(), latencies.end());
  std::printf("gzip bombs: %d sent, %d refused by the decompressor's cap\n", bombs.load(),
              bombsAtDecompressor.load());
  std::printf("slow connections: %d of %d opened from 127.0.0.1\n", opened, kSlowConnections);
  std::printf("range answers: %d of 20 the whole document (%zu bytes) once\n", rangesWhole.load(),
              documentSize);
  std::printf("sign-ins: %d of 200 signed in\n", signIns.load());
  if (!latencies.empty())
    std::printf(
        "normal requests: %zu, %d failed, median %.0f ms, slowest %.0f ms (goal: under "
        "%.0f ms)\n",
        latencies.size(), normalFailures, latencies[latencies.size() / 2], latencies.back(),
        kGoalMs);
  if (opened < kSlowConnections)
    return fail("fewer slow connections opened than the load needs: it was not the load");
  if (bombsAtDecompressor != bombs) return fail("a bomb was not refused by the decompressor");
  if (rangesWhole != 20) return fail("a Range answer was not the merged document");
  if (signIns != 200) return fail("a sign-in failed");
  if (normalFailures > 0) return fail("a normal request did not bring agent01's figures");
  if (latencies.empty()) return fail("no normal request was answered");
  if (latencies.back() >= kGoalMs)
    return fail("the slowest normal request missed the goal under the load");
  return 0;
}
