// agentsim against a hostile client: huge, deep and compressed bodies,
// ranges, slow connections and unused app tokens end in a clear refusal,
// and the server goes on answering everyone else.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "sim_exchange.h"
#include "support/hostile_values.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

const nlohmann::json kHostileDevice = {
    {"clientType", "03"}, {"factoryOwner", "apple"}, {"deviceNo", "D-0001"}};

class AgentSimHostile : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void start(const std::vector<std::string>& args) {
    sim_.reset();
    sim_ = testenv::AgentSim::start(args);
    ASSERT_TRUE(sim_) << "agentsim did not start";
  }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", sim_->port());
    c.set_read_timeout(10);
    return c;
  }
  // POSTs an envelope text with its right digest; the answer's status.
  int postEnvelope(const std::string& text, const std::string& appToken = "") {
    auto res =
        client().Post("/vek/main?digest=" + service::SecurityString::encryptin_MD5(text, appToken),
                      text, "application/json");
    return res ? res->status : -1;
  }
  // The envelope of "param" text enciphered with the fixed key.
  static std::string envelopeOf(const std::string& code, const std::string& paramText) {
    auto param = service::SecurityString::compressAndEncryption_3DES(paramText, "");
    return service::compactJson({{"header", {{"appToken", ""}, {"serviceCode", code}}},
                                 {"body", {{"param", param.value_or("")}}}});
  }
  // Sends the text on a connection of its own; the status of the answer.
  int statusOfRawRequest(const std::string& text) const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(sim_->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    int status = -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
      char answer[64] = {};
      if (recv(fd, answer, sizeof answer - 1, 0) > 12) status = std::atoi(answer + 9);
    }
    close(fd);
    return status;
  }
  bool answersNormally() {
    auto x = exchange(sim_->mainUrl(), "0000", kHostileDevice);
    return x.answer && (*x.answer)["code"] == 200;
  }

  std::unique_ptr<testenv::AgentSim> sim_;
};

TEST_F(AgentSimHostile, HostileBodiesAreAnsweredOrRefusedAndTheServerGoesOn) {
  for (const auto& [name, text] : testenv::hostileJsonObjects()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(postEnvelope(envelopeOf("5001", text)), 200);
  }
  for (const auto& [name, text] : testenv::tooDeepJsonTexts()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(postEnvelope(envelopeOf("5001", text)), 400);  // the inner body
    EXPECT_EQ(postEnvelope("{\"header\":{\"appToken\":\"\",\"serviceCode\":\"5001\"},\"body\":" +
                           text + "}"),
              400);  // the envelope itself
  }
  EXPECT_TRUE(answersNormally());
}

TEST_F(AgentSimHostile, BodiesOverTheLimitsAreRefused) {
  // A "param" that inflates far beyond the limit (a few kilobytes sent).
  const std::string bomb = envelopeOf("5001", testenv::objectWithLongValue("userName", 64 << 20));
  EXPECT_LT(bomb.size(), 400u * 1024);
  EXPECT_EQ(postEnvelope(bomb), 400);

  // Refused from the request head, before any of the body is read.
  struct Row {
    const char* name;
    std::string head;
    int status;
  };
  const Row rows[] = {
      {"TooLong", "Content-Length: 4194305\r\n", 413},
      {"Compressed", "Content-Length: 2\r\nContent-Encoding: gzip\r\n", 415},
      {"Chunked", "Transfer-Encoding: chunked\r\n", 411},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(statusOfRawRequest("POST /vek/main?digest=x HTTP/1.1\r\nHost: x\r\n" + row.head +
                                 "Content-Type: application/json\r\n\r\n"),
              row.status);
  }
  EXPECT_TRUE(answersNormally());
}

TEST_F(AgentSimHostile, RangesAreMergedOrRefused) {
  const std::string path = "/vek/servlet/getAttachment?attachmentId=1001";
  auto whole = client().Get(path);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->status, 200);
  const size_t size = whole->body.size();
  ASSERT_GT(size, 100u);

  std::string copies = "bytes=0-";
  for (int i = 0; i < 399; ++i) copies += ",0-";
  struct Row {
    const char* range;
    int status;
    size_t length;
  };
  const Row rows[] = {
      {"bytes=0-9", 206, 10},
      {copies.c_str(), 206, size},
      {"bytes=0-9,5-19,20-29", 206, 30},
      {"bytes=0-0,2-2,4-4,6-6,8-8", 416, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.range).substr(0, 40));
    auto res = client().Get(path, {{"Range", row.range}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, row.status);
    if (row.status == 206) {
      EXPECT_EQ(res->body.size(), row.length);
    }
  }
}

TEST_F(AgentSimHostile, SlowConnectionsDoNotHoldEveryoneElse) {
  // More slow clients than a fixed pool of eight threads would have, each
  // sending a byte now and then.
  std::atomic<bool> stop{false};
  std::vector<std::thread> slow;
  for (int i = 0; i < 12; ++i) {
    slow.emplace_back([this, &stop] {
      httplib::Client c("127.0.0.1", sim_->port());
      c.set_read_timeout(20);
      const std::string body(200, ' ');
      c.Post(
          "/vek/main?digest=x", body.size(),
          [&](size_t offset, size_t, httplib::DataSink& sink) {
            if (stop) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return sink.write(body.data() + offset, 1);
          },
          "application/json");
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(answersNormally());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  stop = true;
  for (auto& t : slow) t.join();
}

TEST_F(AgentSimHostile, UnusedAppTokensExpireAndTheDatabaseIsPrivate) {
  start({"--unused-token-seconds", "0"});
  struct stat info {};
  ASSERT_EQ(stat((sim_->dataDir() / "agentsim.sqlite").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  auto first = exchange(sim_->mainUrl(), "0000", kHostileDevice);
  auto used = exchange(sim_->mainUrl(), "0000", kHostileDevice);
  ASSERT_TRUE(first.answer && used.answer);
  const Session unusedSession{(*first.answer)["appToken"], (*first.answer)["key"]};
  const Session usedSession{(*used.answer)["appToken"], (*used.answer)["key"]};
  EXPECT_TRUE(exchange(sim_->mainUrl(), "5065", nlohmann::json::object(), usedSession).answer);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_TRUE(answersNormally());  // issuing drops the tokens never used

  auto refused = exchange(sim_->mainUrl(), "5065", nlohmann::json::object(), unusedSession);
  ASSERT_TRUE(refused.envelope);
  EXPECT_EQ((*refused.envelope)["header"]["message"], "程序认证失败,请重新认证");
  EXPECT_TRUE(exchange(sim_->mainUrl(), "5065", nlohmann::json::object(), usedSession).answer);
}

TEST_F(AgentSimHostile, TheRequestLogKeepsWithinItsBudget) {
  const std::string large = testenv::objectWithLongValue("userName", 3 << 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(postEnvelope(envelopeOf("5001", large)), 200);
  const auto entries = sim_->requests();
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& entry : entries) EXPECT_TRUE(entry["body"].contains("omitted"));
  EXPECT_LT(service::compactJson(entries).size(), 16u << 20);
}

}  // namespace
}  // namespace simtest
