// agentsim against a hostile client: huge, deep and compressed bodies,
// ranges, slow and dripping connections and crowds of connections end in a
// clear refusal or an answer, and the server goes on answering everyone else.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "loopback_connection.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "sim_exchange.h"
#include "support/hostile_values.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

const nlohmann::json kHostileDevice = {
    {"clientType", "03"}, {"factoryOwner", "apple"}, {"deviceNo", "D-0001"}};

// How long the test's own clients wait for an answer: a loaded machine takes
// seconds to parse and log a request of a hundred thousand members.
constexpr int kClientWaitSeconds = 60;

// Reads one whole answer (head and body) from a kept-alive connection: its
// status, or -1 when the connection closed first.
int wholeAnswerRead(int fd) {
  std::string text;
  char buffer[4096];
  size_t headEnd = std::string::npos;
  size_t length = 0;
  for (;;) {
    if (headEnd == std::string::npos && (headEnd = text.find("\r\n\r\n")) != std::string::npos) {
      const size_t field = text.find("Content-Length: ");
      if (field < headEnd) length = std::strtoul(text.c_str() + field + 16, nullptr, 10);
    }
    if (headEnd != std::string::npos && text.size() >= headEnd + 4 + length) break;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return -1;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text.size() > 12 ? std::atoi(text.c_str() + 9) : -1;
}

class AgentSimHostile : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void start(const std::vector<std::string>& args) {
    sim_.reset();
    sim_ = testenv::AgentSim::start(args);
    ASSERT_TRUE(sim_) << "agentsim did not start";
    auto session = authenticate(sim_->mainUrl(), kHostileDevice);
    ASSERT_TRUE(session) << "no app token";
    session_ = *session;
  }
  void keepsASteadySender(size_t pieceBytes);
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", sim_->port());
    c.set_read_timeout(kClientWaitSeconds);
    return c;
  }
  // POSTs an envelope text of the session with its right digest; the
  // answer's status.
  int postEnvelope(const std::string& text) {
    auto res = client().Post(
        "/vek/main?digest=" + service::SecurityString::encryptin_MD5(text, session_.appToken), text,
        "application/json");
    return res ? res->status : -1;
  }
  // The session's envelope of "param" text enciphered with its key.
  std::string envelopeOf(const std::string& code, const std::string& paramText) const {
    auto param = service::SecurityString::compressAndEncryption_3DES(paramText, session_.key);
    return service::compactJson(
        {{"header", {{"appToken", session_.appToken}, {"serviceCode", code}}},
         {"body", {{"param", param.value_or("")}}}});
  }
  // A connection of its own to the server from a loopback address; -1 when
  // it cannot connect.
  int connectFrom(const char* source) const {
    return connectFromLoopback(source, sim_->port(), kClientWaitSeconds);
  }
  // The status of the answer read from a connection (-1 when it closed first).
  static int statusRead(int fd) {
    char answer[64] = {};
    return recv(fd, answer, sizeof answer - 1, 0) > 12 ? std::atoi(answer + 9) : -1;
  }
  // Sends the text on a connection of its own; the status of the answer.
  int statusOfRawRequest(const std::string& text) const {
    const int fd = connectFrom("127.0.0.1");
    if (fd < 0) return -1;
    const bool sent =
        send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    const int status = sent ? statusRead(fd) : -1;
    close(fd);
    return status;
  }
  // The processor time the server takes in the next second, in clock ticks
  // (/proc/PID/stat): next to none at rest.
  long ticksOfASecond() const {
    auto ticks = [this] {
      std::ifstream in("/proc/" + std::to_string(sim_->pid()) + "/stat");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string field;
      long sum = 0;
      for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) sum += std::stol(field);
      return sum;
    };
    const long before = ticks();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return ticks() - before;
  }
  bool answersNormally() {
    auto x = exchange(sim_->mainUrl(), "0000", kHostileDevice);
    return x.answer && (*x.answer)["code"] == 200;
  }

  std::unique_ptr<testenv::AgentSim> sim_;
  Session session_;
};

TEST_F(AgentSimHostile, HostileBodiesAreAnsweredOrRefusedAndTheServerGoesOn) {
  for (const auto& [name, text] : testenv::hostileJsonObjects()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(postEnvelope(envelopeOf("5001", text)), 200);
  }
  for (const auto& [name, text] : testenv::tooDeepJsonTexts()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(postEnvelope(envelopeOf("5001", text)), 400);  // the inner body
    EXPECT_EQ(postEnvelope("{\"header\":{\"appToken\":\"" + session_.appToken +
                           "\",\"serviceCode\":\"5001\"},\"body\":" + text + "}"),
              400);  // the envelope itself
  }
  EXPECT_TRUE(answersNormally());
}

TEST_F(AgentSimHostile, BodiesOverTheLimitsAreRefused) {
  // A "param" that inflates far beyond the limit (a few kilobytes sent).
  const std::string bomb = envelopeOf("5001", testenv::objectWithLongValue("userName", 64 << 20));
  EXPECT_LT(bomb.size(), 400u * 1024);
  EXPECT_EQ(postEnvelope(bomb), 400);

  // Refused from the request head, before any of the body is read; a body
  // past the limit of another method is not kept either.
  struct Row {
    const char* name;
    std::string head;
    int status;
    std::string line = "POST /vek/main?digest=x";
    std::string body = "";
  };
  const Row rows[] = {
      {"TooLong", "Content-Length: 4194305\r\n", 413},
      {"Compressed", "Content-Length: 2\r\nContent-Encoding: gzip\r\n", 415},
      {"Chunked", "Transfer-Encoding: chunked\r\n", 411},
      {"TooLongToDelete", "Content-Length: 4194305\r\n", 413, "DELETE /_sim/requests",
       std::string(4194305, ' ')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(statusOfRawRequest(row.line + " HTTP/1.1\r\nHost: x\r\n" + row.head +
                                 "Content-Type: application/json\r\n\r\n" + row.body),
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
  constexpr int kSlowClients = 12;
  std::mutex mutex;
  std::condition_variable changed;
  int sending = 0;  // slow clients that sent their head and began the body
  bool stop = false;
  std::vector<std::thread> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    slow.emplace_back([&] {
      httplib::Client c("127.0.0.1", sim_->port());
      c.set_read_timeout(20);
      const std::string body(200, ' ');
      c.Post(
          "/vek/main?digest=x", body.size(),
          [&](size_t offset, size_t, httplib::DataSink& sink) {
            std::unique_lock lock(mutex);
            if (offset == 0) {
              ++sending;
              changed.notify_all();
            }
            // The slow client's own pause before each byte, cut short at the end.
            if (changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return stop; }))
              return false;
            lock.unlock();
            return sink.write(body.data() + offset, 1);
          },
          "application/json");
    });
  }
  bool allSending = false;
  {
    std::unique_lock lock(mutex);
    allSending =
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return sending == kSlowClients; });
  }
  EXPECT_TRUE(allSending) << sending << " slow clients connected";
  // Every slow connection came before this one.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(answersNormally());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  for (auto& t : slow) t.join();
}

// A connection that moves no byte for five seconds is closed: one kept
// alive after its answer, and one that sent half a request's head (the
// request's own deadline is ten). The two wait side by side.
TEST_F(AgentSimHostile, AConnectionSilentForFiveSecondsIsClosed) {
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
  struct Case {
    const char* what;
    std::function<bool(int)> before;  // false when it could not be done
  };
  const Case cases[] = {
      {"kept alive after an answer",
       [&](int fd) {
         return send(fd, get.data(), get.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(get.size()) &&
                wholeAnswerRead(fd) == 200;
       }},
      {"half a head sent", [&](int fd) { return send(fd, get.data(), 10, MSG_NOSIGNAL) == 10; }},
  };
  std::vector<double> silentFor(std::size(cases), 0);
  std::vector<std::thread> waits;
  for (size_t i = 0; i < std::size(cases); ++i) {
    waits.emplace_back([&, i] {
      const int fd = connectFrom("127.0.0.1");
      if (fd < 0 || !cases[i].before(fd)) return;
      const auto quiet = std::chrono::steady_clock::now();
      char byte = 0;
      if (recv(fd, &byte, 1, 0) <= 0)
        silentFor[i] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - quiet).count();
      close(fd);
    });
  }
  for (auto& t : waits) t.join();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_GE(silentFor[i], 4.5) << "closed only once five seconds passed (0: not closed)";
    EXPECT_LT(silentFor[i], 5.9) << "and then at once";
  }
  // As every answer tells its client, with the many requests a connection
  // may carry.
  auto kept = client();
  kept.set_keep_alive(true);
  auto answer = kept.Get("/_sim/faults");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get_header_value("Keep-Alive"), "timeout=5, max=100000");
}

// A request whose bytes come one at a time (each read of the server finds
// one) is read whole and answered, twice on one connection.
TEST_F(AgentSimHostile, ARequestThatComesAByteAtATimeIsAnswered) {
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
  const int fd = connectFrom("127.0.0.1");
  ASSERT_GE(fd, 0);
  for (int i = 0; i < 2; ++i) {
    for (char byte : get) {
      ASSERT_EQ(send(fd, &byte, 1, MSG_NOSIGNAL), 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(wholeAnswerRead(fd), 200) << "request " << i + 1;
  }
  close(fd);
}

// A client that stops reading its answer holds the server no longer than
// five seconds without progress: the server lets the connection go, and
// what the client reads afterwards ends short of the file.
TEST_F(AgentSimHostile, AClientThatStopsReadingIsLetGoAfterFiveSeconds) {
  const auto file = sim_->dataDir() / "attachments" / "9101";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 32; ++i) out << block;  // far more than the sockets between hold
    ASSERT_TRUE(out);
  }
  const int fd = connectFrom("127.0.0.1");
  ASSERT_GE(fd, 0);
  const std::string get =
      "GET /vek/servlet/getAttachment?attachmentId=9101 HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  std::this_thread::sleep_for(std::chrono::seconds(7));
  size_t read = 0;
  char buffer[1 << 16];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) read += static_cast<size_t>(n);
  close(fd);
  EXPECT_LT(read, size_t{32} << 20) << "the whole file came: the server waited on";
  std::filesystem::remove(file);
}

// A client that resets its connection in the middle of a long answer ends
// that answer: the server's thread goes back to rest, not on sending to a
// connection that is gone (counted in the server's processor time).
TEST_F(AgentSimHostile, AClientThatResetsItsConnectionEndsItsAnswer) {
  const auto file = sim_->dataDir() / "attachments" / "9103";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 32; ++i) out << block;
    ASSERT_TRUE(out);
  }
  const int fd = connectFrom("127.0.0.1");
  const std::string get =
      "GET /vek/servlet/getAttachment?attachmentId=9103 HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  char buffer[1 << 16];
  ASSERT_GT(recv(fd, buffer, sizeof buffer, 0), 0);
  linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(ticksOfASecond(), sysconf(_SC_CLK_TCK) / 4) << "the server at rest";
  EXPECT_TRUE(answersNormally());
  std::filesystem::remove(file);
}

// A client that closes its side, or resets its connection, in the middle
// of a request's head ends that request: the server's thread does not go on
// reading a connection that has ended.
TEST_F(AgentSimHostile, AClientThatClosesInTheMiddleOfItsRequestEndsIt) {
  struct Way {
    const char* what;
    std::function<void(int)> end;
  };
  const Way ways[] = {
      {"closes its side", [](int fd) { shutdown(fd, SHUT_WR); }},
      {"resets",
       [](int fd) {
         linger reset{1, 0};
         setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         shutdown(fd, SHUT_RDWR);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    const int fd = connectFrom("127.0.0.1");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, "GET /_sim/", 10, MSG_NOSIGNAL), 10);
    // The server has read the piece and waits for more.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    way.end(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(ticksOfASecond(), sysconf(_SC_CLK_TCK) / 4) << "the server at rest";
    close(fd);
  }
  EXPECT_TRUE(answersNormally());
}

TEST_F(AgentSimHostile, TheDatabaseIsPrivate) {
  struct stat info {};
  ASSERT_EQ(stat((sim_->dataDir() / "agentsim.sqlite").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AgentSimHostile, DrippingBodiesAreCutAtTheDeadlineAndOthersAreAnswered) {
  start({"--request-deadline-seconds", "3"});
  // 300 connections from one address, each sending its head and then a
  // byte of its body every 2 s: without a whole-request deadline each would
  // hold a thread for minutes. Each gives up by itself after 8 s, before the
  // deadline the server would keep without the one asked (10 s).
  constexpr int kDrippers = 300;
  std::atomic<int> cutByServer{0};
  std::atomic<bool> stop{false};
  // How many have connected, and how many have tried.
  std::mutex lock;
  std::condition_variable tried;
  int connected = 0, attempts = 0;
  std::vector<std::thread> drippers;
  const std::string head =
      "POST /vek/main?digest=x HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: 100\r\n\r\n";
  for (int i = 0; i < kDrippers; ++i) {
    drippers.emplace_back([&] {
      const int fd = connectFrom("127.0.0.2");
      {
        std::lock_guard held(lock);
        ++attempts;
        connected += fd >= 0;
      }
      tried.notify_all();
      if (fd < 0) return;
      bool cut = send(fd, head.data(), head.size(), MSG_NOSIGNAL) < 0;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
      while (!cut && !stop && std::chrono::steady_clock::now() < end) {
        cut = send(fd, " ", 1, MSG_NOSIGNAL) != 1;
        // A closed connection shows as readable with nothing (or an answer) to read.
        pollfd p{fd, POLLIN, 0};
        if (!cut && poll(&p, 1, 2000) > 0) cut = true;
      }
      if (cut) ++cutByServer;
      close(fd);
    });
  }
  {
    std::unique_lock held(lock);
    tried.wait_for(held, std::chrono::seconds(10), [&] { return attempts == kDrippers; });
    EXPECT_EQ(connected, kDrippers);
  }

  // While they drip, a normal request is answered at once.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(answersNormally());
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));

  for (auto& t : drippers) t.join();
  stop = true;
  // The server closed every one at its deadline, long before the dripper's own end.
  EXPECT_EQ(cutByServer.load(), kDrippers);
  EXPECT_TRUE(answersNormally());
}

// Slow clients on the application's own address, each first served once
// (so that the server has taken every one of them up): connections that then
// send nothing, and connections that then send the head of a request and a
// byte of its body every second, held while normal requests come.
class SlowCrowd {
 public:
  SlowCrowd(const std::function<int()>& connect, int silent, int dripping) {
    const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<int> all;
    for (int i = 0; i < silent + dripping; ++i) {
      const int fd = connect();
      if (fd >= 0) send(fd, get.data(), get.size(), MSG_NOSIGNAL);
      all.push_back(fd);
    }
    for (int& fd : all)
      if (fd >= 0 && wholeAnswerRead(fd) != 200) {
        close(fd);
        fd = -1;
      }
    silent_.assign(all.begin(), all.begin() + silent);
    dripping_.assign(all.begin() + silent, all.end());
    const std::string head =
        "POST /vek/main?digest=x HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Content-Length: 100\r\n\r\n";
    for (int fd : dripping_)
      if (fd >= 0) send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    dripper_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      while (!changed_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; }))
        for (int fd : dripping_)
          if (fd >= 0) send(fd, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
  }
  ~SlowCrowd() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    dripper_.join();
    for (int fd : silent_) close(fd);
    for (int fd : dripping_) close(fd);
  }
  // How many the server took up and answered.
  size_t connected() const {
    return std::count_if(silent_.begin(), silent_.end(), [](int fd) { return fd >= 0; }) +
           std::count_if(dripping_.begin(), dripping_.end(), [](int fd) { return fd >= 0; });
  }

 private:
  std::vector<int> silent_;
  std::vector<int> dripping_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  std::thread dripper_;
};

// How long a normal request takes at most of a few, each answered.
double slowestNormalAnswer(const std::function<bool()>& answersNormally) {
  double slowest = 0;
  for (int i = 0; i < 4; ++i) {
    const auto asked = std::chrono::steady_clock::now();
    if (!answersNormally()) return 1e9;
    slowest = std::max(
        slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  }
  return slowest;
}

TEST_F(AgentSimHostile, SixHundredSlowConnectionsFromTheAppsOwnAddressLeaveItAnswered) {
  SlowCrowd crowd([this] { return connectFrom("127.0.0.1"); }, 300, 300);
  ASSERT_EQ(crowd.connected(), 600u);
  EXPECT_LT(slowestNormalAnswer([this] { return answersNormally(); }), 1.0);
}

// Beyond the connections it holds, the server closes the slowest ones: a
// normal request never waits for a slow one to give up (five seconds, when
// new connections waited for a free thread).
TEST_F(AgentSimHostile, AFullServerClosesSlowConnectionsForNewOnes) {
  start({"--max-connections", "64"});
  // Most are closed again as the later ones come: the table stays full.
  SlowCrowd crowd([this] { return connectFrom("127.0.0.1"); }, 150, 50);
  ASSERT_GE(crowd.connected(), 64u);
  EXPECT_LT(slowestNormalAnswer([this] { return answersNormally(); }), 1.0);
}

TEST_F(AgentSimHostile, AFullTableClosesTheLongestIdleConnectionFirst) {
  start({"--max-connections", "8"});
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
  // Eight kept-alive connections, each served in turn and then idle: the
  // first has been idle longest.
  std::vector<int> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(connectFrom("127.0.0.3"));
    ASSERT_EQ(send(held.back(), get.data(), get.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(get.size()));
    ASSERT_EQ(wholeAnswerRead(held.back()), 200);
  }
  // A ninth from another address is answered; the first is closed for it,
  // then and there (not at its idle end, five seconds on).
  EXPECT_EQ(statusOfRawRequest(get), 200);
  pollfd first{held[0], POLLIN, 0};
  ASSERT_EQ(poll(&first, 1, 2000), 1) << "the first is still open";
  EXPECT_EQ(wholeAnswerRead(held[0]), -1);
  for (size_t i = 1; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(send(held[i], get.data(), get.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(get.size()));
    EXPECT_EQ(wholeAnswerRead(held[i]), 200);
  }
  for (int fd : held) close(fd);
}

// A connection whose answer the server is still making waits on no client:
// a full table closes an idle one for a newcomer, never the one in service,
// however long ago its request came.
TEST_F(AgentSimHostile, AFullTableNeverClosesAConnectionWhoseAnswerIsBeingMade) {
  start({"--max-connections", "2"});
  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "getAttachment"}, {"fault", "stall"}, {"seconds", 2}}));
  const std::string slow =
      "GET /vek/servlet/getAttachment?attachmentId=1001 HTTP/1.1\r\nHost: x\r\n\r\n";
  const int inService = connectFrom("127.0.0.1");
  ASSERT_EQ(send(inService, slow.data(), slow.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(slow.size()));
  // Held in the server's wait: the request is logged before it.
  const auto asked = std::chrono::steady_clock::now();
  while (sim_->requests().dump().find("getAttachment") == std::string::npos &&
         std::chrono::steady_clock::now() - asked < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
  const int idle = connectFrom("127.0.0.3");
  ASSERT_EQ(send(idle, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  ASSERT_EQ(wholeAnswerRead(idle), 200);
  // A third: the idle one makes room.
  EXPECT_EQ(statusOfRawRequest(get), 200);
  EXPECT_EQ(wholeAnswerRead(inService), 200) << "the answer in the making came";
  close(inService);
  close(idle);
}

// A client that reads its long answer as it comes moves bytes, however long
// ago it asked: a full table closes an idle connection for a newcomer, not
// the one still reading.
TEST_F(AgentSimHostile, AFullTableKeepsAClientThatReadsItsAnswerAsItComes) {
  start({"--max-connections", "2"});
  const auto file = sim_->dataDir() / "attachments" / "9102";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 32; ++i) out << block;
    ASSERT_TRUE(out);
  }
  const std::string download =
      "GET /vek/servlet/getAttachment?attachmentId=9102 HTTP/1.1\r\nHost: x\r\nConnection: "
      "close\r\n\r\n";
  const int reader = connectFrom("127.0.0.1");
  ASSERT_EQ(send(reader, download.data(), download.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(download.size()));
  char buffer[1 << 16];
  size_t read = 0;
  // Reads a little every 50 ms for the given time.
  auto readFor = [&](std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      const ssize_t n = recv(reader, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) read += static_cast<size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  readFor(std::chrono::milliseconds(1000));
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
  const int idle = connectFrom("127.0.0.3");
  ASSERT_EQ(send(idle, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  ASSERT_EQ(wholeAnswerRead(idle), 200);
  readFor(std::chrono::milliseconds(500));
  EXPECT_EQ(statusOfRawRequest(get), 200);
  for (ssize_t n; (n = recv(reader, buffer, sizeof buffer, 0)) > 0;) read += static_cast<size_t>(n);
  EXPECT_GT(read, size_t{32} << 20) << "the reader's answer came whole";
  close(reader);
  close(idle);
  std::filesystem::remove(file);
}

// A client that sends its long body steadily moves bytes, however long ago
// it began and however small its pieces: a full table closes an idle
// connection for a newcomer, not the one still sending.
void AgentSimHostile::keepsASteadySender(size_t pieceBytes) {
  start({"--max-connections", "2"});
  constexpr size_t kBody = 64 * 1024;
  const std::string head =
      "POST /vek/main?digest=x HTTP/1.1\r\nHost: x\r\nContent-Type: "
      "application/json\r\nContent-Length: " +
      std::to_string(kBody) + "\r\n\r\n";
  const int sender = connectFrom("127.0.0.1");
  ASSERT_EQ(send(sender, head.data(), head.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(head.size()));
  const std::string piece(pieceBytes, ' ');
  size_t sent = 0;
  // Sends a piece every 50 ms for the given time.
  auto sendFor = [&](std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end && sent + piece.size() < kBody) {
      if (send(sender, piece.data(), piece.size(), MSG_NOSIGNAL) > 0) sent += piece.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  sendFor(std::chrono::milliseconds(1000));
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\n\r\n";
  const int idle = connectFrom("127.0.0.3");
  ASSERT_EQ(send(idle, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  ASSERT_EQ(wholeAnswerRead(idle), 200);
  sendFor(std::chrono::milliseconds(500));
  EXPECT_EQ(statusOfRawRequest(get), 200);
  const std::string rest(kBody - sent, ' ');
  send(sender, rest.data(), rest.size(), MSG_NOSIGNAL);
  EXPECT_GT(wholeAnswerRead(sender), 0) << "the sender's request was answered";
  close(sender);
  close(idle);
}

TEST_F(AgentSimHostile, AFullTableKeepsAClientThatSendsItsBodySteadily) {
  keepsASteadySender(1024);
}

TEST_F(AgentSimHostile, AFullTableKeepsAClientThatSendsItsBodyAByteAtATime) {
  keepsASteadySender(1);
}

TEST_F(AgentSimHostile, HundredsOfConnectionsOpenedFirstAreAllAnswered) {
  // Opened all at once before any is used: the listen queue must hold them.
  constexpr int kConnections = 400;
  std::vector<int> fds;
  for (int i = 0; i < kConnections; ++i) fds.push_back(connectFrom("127.0.0.1"));
  const std::string get = "GET /_sim/faults HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  for (int fd : fds)
    if (fd >= 0) send(fd, get.data(), get.size(), MSG_NOSIGNAL);
  int answered = 0;
  for (int fd : fds) {
    if (fd >= 0 && statusRead(fd) == 200) ++answered;
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(answered, kConnections);
}

TEST_F(AgentSimHostile, TheRequestLogKeepsWithinItsBudget) {
  ASSERT_TRUE(sim_->clearRequests());
  const std::string large = testenv::objectWithLongValue("userName", 3 << 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(postEnvelope(envelopeOf("5001", large)), 200);
  const auto entries = sim_->requests();
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& entry : entries) EXPECT_TRUE(entry["body"].contains("omitted"));
  EXPECT_LT(service::compactJson(entries).size(), 16u << 20);
}

}  // namespace
}  // namespace simtest
