// The HTTP client against a loopback server: callbacks on the main run loop,
// bodies and character sets, the queue's limit, time-outs, synchronous sends
// and cancelling.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "closing_front.h"
#include "local_server.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/network_thread.h"
#include "platform/net/transfer.h"
#include "platform/net/transfer_config.h"
#include "support/heap_watch.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform {
namespace {

// Every answer here is small.
constexpr ByteCap kCap(1 << 20);

// Requests to /hold wait until the test opens the gate, those to /stall
// until the test ends (its end opens both); the server counts how many wait
// at once. Neither opens by itself, however long the others take to come.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  int inside = 0;
  int most = 0;

  void pass() {
    std::unique_lock lock(mutex);
    most = std::max(most, ++inside);
    cv.wait(lock, [&] { return open; });
    --inside;
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
  int waiting() {
    std::lock_guard lock(mutex);
    return inside;
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time-outs are read from a clock that stands still unless a test moves
    // it: no request here times out because the machine is slow.
    NetworkThread::setTimeOutClock(timeOuts_);
    auto& r = server_.routes();
    r.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      nlohmann::json seen = {{"body", req.body},
                             {"hasContentType", req.has_header("Content-Type")},
                             {"contentType", req.get_header_value("Content-Type")}};
      res.set_content(seen.dump(), "application/json;charset=UTF-8");
    });
    r.Get("/gb", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xc4\xe3\xba\xc3", "text/plain; charset=\"GB18030\"");  // 你好
    });
    r.Get("/latin", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("caf\xe9", "text/plain");
    });
    r.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      stall_.pass();
      res.set_content("late", "text/plain");
    });
    r.Post("/stall", [this](const httplib::Request&, httplib::Response& res) {
      stall_.pass();
      res.set_content("late", "text/plain");
    });
    r.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      gate_.pass();
      res.set_content("done", "text/plain");
    });
    r.Get("/status", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("<html>error</html>", "text/html");
    });
    server_.start();
  }
  void TearDown() override {
    NetworkThread::setTimeOutClock(nullptr);
    gate_.release();
    stall_.release();
    server_.stop();
  }

  std::shared_ptr<VirtualClock> timeOuts_ = std::make_shared<VirtualClock>(1000);
  nettest::LocalServer server_;
  Gate gate_;
  Gate stall_;
};

TEST_F(HttpClientTest, PostCarriesTheBodyAsIsWithoutContentTypeAndAnswersOnTheMainThread) {
  const std::string body = "{\"header\":{},\"body\":null}\xe4\xb8\xad";
  auto request = HttpRequest::post(server_.url("/echo"), body, kCap);
  request->tag = 881;
  request->serviceCode = "5001";
  bool finished = false;
  bool onMain = false;
  request->onFinished = [&](HttpRequest& r) {
    finished = true;
    onMain = RunLoop::main().isMainThread();
    EXPECT_EQ(r.tag, 881);
    EXPECT_EQ(r.serviceCode, "5001");
  };
  request->onFailed = [&](HttpRequest& r) { ADD_FAILURE() << r.errorMessage(); };
  request->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return finished; }));
  EXPECT_TRUE(onMain);
  const auto seen = nlohmann::json::parse(*request->response().text());
  EXPECT_EQ(seen["body"], body);
  EXPECT_FALSE(seen["hasContentType"].get<bool>());
  EXPECT_EQ(request->response().status, 200);
  EXPECT_EQ(request->response().charset(), "UTF-8");
  EXPECT_FALSE(static_cast<bool>(request->onFinished)) << "callbacks are released after the end";
}

// A body that went out on a kept connection dying as the request arrives is
// sent again on a new one, whole from its first byte, an empty one too: the
// server receives each body once, byte for byte.
TEST_F(HttpClientTest, ABodyWhoseKeptConnectionDiesIsSentAgainWholeOnANewOne) {
  // Longer than one read of it: the second goes out in pieces.
  std::string longBody(200'000, '\0');
  for (size_t i = 0; i < longBody.size(); ++i) longBody[i] = static_cast<char>('a' + i % 26);
  for (const std::string& body : {longBody, std::string()}) {
    SCOPED_TRACE(body.size());
    nettest::ClosingFront front(server_.url(""));
    ASSERT_TRUE(front.listening());
    for (const char* which : {"first, on a new connection", "second, on the kept one"}) {
      SCOPED_TRACE(which);
      const int closedBefore = front.closedAtSecond();
      auto request = HttpRequest::post(front.baseUrl() + "/echo", body, kCap);
      bool ended = false;
      request->onFinished = [&](HttpRequest&) { ended = true; };
      request->onFailed = [&](HttpRequest& r) {
        ended = true;
        ADD_FAILURE() << r.errorMessage();
      };
      request->startAsynchronous();
      ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
      ASSERT_EQ(request->response().status, 200);
      EXPECT_EQ(nlohmann::json::parse(*request->response().text())["body"], body);
      if (std::string(which).find("kept") != std::string::npos)
        EXPECT_GT(front.closedAtSecond(), closedBefore)
            << "it did not go out on the kept connection";
    }
    EXPECT_EQ(front.answered(), 2) << "each body reached the server once";
  }
}

// The bandwidth used counts the bytes sent as it counts those received,
// each time they go: a body sent again on a new connection is counted
// again, and what goes back to be sent again is no bytes. Alone in its
// suite: the average is of every transfer's bytes over the last seconds.
TEST(UploadBandwidth, CountsTheBytesOfABodyEachTimeTheyGo) {
  nettest::LocalServer server;
  server.routes().Post("/length", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::to_string(req.body.size()), "text/plain");
  });
  server.start();
  nettest::ClosingFront front(server.url(""));
  ASSERT_TRUE(front.listening());
  const std::string body(1 << 20, 'u');
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 2; ++i) {
    const HttpResult result =
        HttpRequest::post(front.baseUrl() + "/length", body, kCap)->startSynchronous();
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(result.response.body, std::to_string(body.size()));
  }
  ASSERT_EQ(front.closedAtSecond(), 1) << "the second body was not sent again";
  // Three bodies went (the second twice), and the answers a few bytes. The
  // meter averages over the time since its first bytes (no more than the
  // test has taken), at least one second and at most its window of five.
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double average = HttpRequest::averageBandwidthUsedPerSecond();
  EXPECT_GE(average, 3.0 * body.size() / std::clamp(took, 1.0, 5.0));
  EXPECT_LE(average, 100.0 * body.size());
}

// Each method reaches the server as itself: one that carries a body brings
// it whole, a HEAD brings the answer's head alone (its length, no body).
TEST_F(HttpClientTest, EachMethodReachesTheServerAsItselfWithItsBody) {
  struct Seen {
    std::string method;
    std::string body;
  };
  std::mutex mutex;
  Seen seen;
  auto note = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seen = {req.method, req.body};
    res.set_content("answer", "text/plain");
  };
  auto& r = server_.routes();
  r.Get("/seen", note);
  r.Post("/seen", note);
  r.Put("/seen", note);
  r.Patch("/seen", note);
  r.Delete("/seen", note);
  const struct {
    const char* method;
    std::string body;
  } rows[] = {
      {"GET", ""},        {"HEAD", ""},       {"POST", "posted"}, {"PUT", "put in place"},
      {"PATCH", "patch"}, {"DELETE", "gone"}, {"DELETE", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.method) + " " + row.body);
    seen = {};
    auto request = HttpRequest::get(server_.url("/seen"), kCap);
    request->method = row.method;
    request->body = row.body;
    const HttpResult result = request->startSynchronous();
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(result.response.status, 200);
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen.method, row.method);
    EXPECT_EQ(seen.body, row.body);
    if (std::string(row.method) == "HEAD") {
      EXPECT_EQ(result.response.body, "");
      EXPECT_EQ(result.response.contentLength(), 6);
    } else {
      EXPECT_EQ(result.response.body, "answer");
    }
  }
}

// A body past what a client would first ask leave to send goes out with its
// request at once: a server that refuses such a request ("Expect:
// 100-continue", 417) is asked once and receives the body whole.
TEST_F(HttpClientTest, ALargeBodyGoesOutAtOnceWithoutAskingLeave) {
  std::atomic<int> askedLeave{0};
  std::atomic<int> answered{0};
  server_.routes().set_expect_100_continue_handler(
      [&](const httplib::Request&, httplib::Response&) {
        ++askedLeave;
        return 417;
      });
  auto length = [&](const httplib::Request& req, httplib::Response& res) {
    ++answered;
    res.set_content(std::to_string(req.body.size()), "text/plain");
  };
  server_.routes().Post("/length", length);
  server_.routes().Put("/length", length);
  const std::string body(3 << 20, 'b');
  for (const char* method : {"POST", "PUT"}) {
    SCOPED_TRACE(method);
    askedLeave = answered = 0;
    auto request = HttpRequest::post(server_.url("/length"), body, kCap);
    request->method = method;
    const HttpResult result = request->startSynchronous();
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(result.response.status, 200);
    EXPECT_EQ(result.response.body, std::to_string(body.size()));
    EXPECT_EQ(askedLeave.load(), 0);
    EXPECT_EQ(answered.load(), 1);
  }
}

TEST_F(HttpClientTest, FormPostAndAnswerTextInTheContentTypesCharset) {
  auto form = HttpRequest::formPost(server_.url("/echo"), {{"id", "10 01&x"}, {"名", "v"}}, kCap);
  auto gb = HttpRequest::get(server_.url("/gb"), kCap);
  auto latin = HttpRequest::get(server_.url("/latin"), kCap);
  int ended = 0;
  for (auto* r : {&form, &gb, &latin}) {
    (*r)->onFinished = [&](HttpRequest&) { ++ended; };
    (*r)->startAsynchronous();
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return ended == 3; }));
  const auto seen = nlohmann::json::parse(*form->response().text());
  EXPECT_EQ(seen["body"], "id=10%2001%26x&%E5%90%8D=v");
  EXPECT_EQ(seen["contentType"], "application/x-www-form-urlencoded; charset=utf-8");
  EXPECT_EQ(gb->response().text(), "你好");
  EXPECT_EQ(latin->response().text(), "café");
}

TEST_F(HttpClientTest, StatusIsReportedNotJudged) {
  auto request = HttpRequest::get(server_.url("/status"), kCap);
  bool finished = false;
  request->onFinished = [&](HttpRequest&) { finished = true; };
  request->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return finished; }));
  EXPECT_EQ(request->response().status, 500);
  EXPECT_EQ(request->response().body, "<html>error</html>");
}

TEST_F(HttpClientTest, SharedQueueRunsAtMostFourAtOnce) {
  std::vector<std::shared_ptr<HttpRequest>> requests;
  int finished = 0;
  for (int i = 0; i < 6; ++i) {
    auto r = HttpRequest::get(server_.url("/hold"), kCap);
    r->onFinished = [&](HttpRequest&) { ++finished; };
    r->startAsynchronous();
    requests.push_back(r);
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return gate_.waiting() == 4; }));
  // The queue keeps the other two back until a running one ends.
  EXPECT_EQ(HttpQueue::shared().runningCount(), 4);
  EXPECT_EQ(HttpQueue::shared().waitingCount(), 2);
  gate_.release();
  ASSERT_TRUE(testsupport::waitFor([&] { return finished == 6; }));
  EXPECT_EQ(gate_.most, 4);
}

TEST_F(HttpClientTest, OwnQueueKeepsItsOwnLimitAndOrder) {
  HttpQueue queue(2);
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    auto r = HttpRequest::get(server_.url("/hold"), kCap);
    r->onFinished = [&order, i](HttpRequest&) { order.push_back(i); };
    queue.add(r);
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return gate_.waiting() == 2; }));
  EXPECT_EQ(queue.waitingCount(), 1);
  gate_.release();
  ASSERT_TRUE(testsupport::waitFor([&] { return order.size() == 3; }));
  // The third starts once one of the first two has ended (and may then end
  // before the other): never first, never three at the server at once.
  EXPECT_NE(order.front(), 2);
  EXPECT_EQ(gate_.most, 2);
}

// A request ends at the time-out it names, whatever step it stalls in (a
// GET waiting for its answer, a POST whose body sits in its first write),
// and at its deadline however recently data moved; at exactly either it
// still runs. The server holds every request for the whole test; the
// time-outs' clock is moved by hand, and each step is looked at once the
// network thread has checked its transfers twice since (or has none left).
TEST_F(HttpClientTest, AStallEndsAtTheTimeOutNamedInEveryStepAndAtTheDeadline) {
  const auto& clock = timeOuts_;
  auto get = HttpRequest::get(server_.url("/stall"), kCap);
  get->timeout = 0.5;
  auto post = HttpRequest::post(server_.url("/stall"), "small body", kCap);
  post->timeout = 0.5;
  auto due = HttpRequest::get(server_.url("/stall"), kCap);
  due->timeout = 10;
  due->deadline = 0.5;
  bool getFailed = false, postFailed = false, dueFailed = false;
  get->onFailed = [&](HttpRequest&) { getFailed = true; };
  post->onFailed = [&](HttpRequest&) { postFailed = true; };
  due->onFailed = [&](HttpRequest&) { dueFailed = true; };
  for (auto* r : {&get, &post, &due}) (*r)->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return stall_.waiting() == 3; }));
  for (const double seconds : {0.5, 0.51}) {  // since the requests were sent
    SCOPED_TRACE(seconds);
    clock->set(1000 + seconds);
    // Two whole checks after the move, or none left to make.
    auto& network = NetworkThread::shared();
    const uint64_t checks = network.wakeUps();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return network.wakeUps() >= checks + 3 || network.asleepUntilWoken(); }));
    RunLoop::main().runPending();
    const bool past = seconds > 0.5;
    EXPECT_EQ(getFailed, past);
    EXPECT_EQ(postFailed, past);
    EXPECT_EQ(dueFailed, past);
  }
  for (auto* r : {&get, &post, &due}) EXPECT_EQ((*r)->error(), HttpError::kTimedOut);
  EXPECT_EQ(stall_.waiting(), 3) << "the server has not answered";
}

// A synchronous request calls none of the callbacks of the way (headers,
// data), though it has them, when it runs on another thread than the main
// one: only its end is called back.
TEST_F(HttpClientTest, ASynchronousRequestCallsBackItsEndAlone) {
  auto request = HttpRequest::get(server_.url("/latin"), kCap);
  int onTheWay = 0;
  bool finished = false;
  request->onResponseHeaders = [&](HttpRequest&) { ++onTheWay; };
  request->onData = [&](HttpRequest&, std::string_view) { ++onTheWay; };
  request->onFinished = [&](HttpRequest&) { finished = true; };
  std::thread worker([&] { EXPECT_TRUE(request->startSynchronous().ok()); });
  worker.join();
  ASSERT_TRUE(testsupport::waitFor([&] { return finished; }));
  EXPECT_EQ(onTheWay, 0);
  EXPECT_EQ(request->response().body, "caf\xe9");
}

// Starts `other`, a server on a port of its own that answers "other" to
// anything and counts the requests that reach it.
void answerOnAnotherPort(nettest::LocalServer& other, std::atomic<int>& reached) {
  other.routes().Get(".*", [&reached](const httplib::Request&, httplib::Response& res) {
    ++reached;
    res.set_content("other", "text/plain");
  });
  other.start();
}

// A redirect (a 3xx answer with a Location) is followed only by a request
// without a body, and only within the scheme, host and port it was sent to;
// any other fails the request with what came of it dropped. The answer of
// a redirect followed is the last one alone, its headers included; another
// answer that names a Location is an answer like any.
TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithoutABodyAndWithinTheOrigin) {
  nettest::LocalServer other;
  std::atomic<int> reachedOther{0};
  answerOnAnotherPort(other, reachedOther);
  std::string location;
  int status = 307;
  auto moved = [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_header("Location", location);
  };
  server_.routes().Get("/moved", moved);
  server_.routes().Post("/moved", moved);
  const std::string here = "127.0.0.1:" + std::to_string(server_.port());
  struct Row {
    const char* name;
    bool post;
    std::string location;
    std::string body;  // what is answered; "": the request fails
    int status = 307;
    int answered = 200;
  };
  const Row rows[] = {
      {"GetToAPath", false, "/gb", "\xc4\xe3\xba\xc3"},
      {"GetToTheSameOrigin", false, "HTTP://" + here + "/gb", "\xc4\xe3\xba\xc3"},
      {"GetToAnotherPort", false, other.url("/gb"), ""},
      {"GetToAnotherPortWithoutScheme", false,
       "//127.0.0.1:" + std::to_string(other.port()) + "/gb", ""},
      {"GetToAnotherScheme", false, "https://" + here + "/gb", ""},
      {"PostToAPath", true, "/echo", ""},
      {"MultipleChoicesToAnotherPort", false, other.url("/gb"), "", 300},
      {"BadRequestNamingAnotherPort", false, other.url("/gb"), "", 400, 400},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    location = row.location;
    status = row.status;
    auto request = row.post ? HttpRequest::post(server_.url("/moved"), "body", kCap)
                            : HttpRequest::get(server_.url("/moved"), kCap);
    request->startSynchronous();
    if (row.answered != 200) {
      EXPECT_EQ(request->error(), HttpError::kNone) << request->errorMessage();
      EXPECT_EQ(request->response().status, row.answered);
      EXPECT_EQ(request->response().header("Location"), row.location);
    } else if (row.body.empty()) {
      EXPECT_EQ(request->error(), HttpError::kConnection);
      EXPECT_EQ(request->errorMessage().rfind(kRedirectRefusedMessage, 0), 0u)
          << request->errorMessage();
      EXPECT_TRUE(request->response().body.empty());
    } else {
      EXPECT_EQ(request->error(), HttpError::kNone) << request->errorMessage();
      EXPECT_EQ(request->response().body, row.body);
      EXPECT_EQ(request->response().contentLength(), static_cast<int64_t>(row.body.size()));
      EXPECT_FALSE(request->response().header("Location"));
    }
  }
  EXPECT_EQ(reachedOther.load(), 0);
}

// A server of one connection that answers whatever it is asked with the
// pieces given, as they are (an old server may end its lines in a bare LF),
// each sent on its own a moment after the one before; with `holds`, the
// connection then stays open, silent, until the server goes.
class OneAnswerServer {
 public:
  explicit OneAnswerServer(std::vector<std::string> pieces, bool holds = false)
      : pieces_(std::move(pieces)), holds_(holds) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    serving_ = std::thread([this] {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      serve(fd);
      ::close(fd);
    });
  }
  ~OneAnswerServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);  // an accept still waiting ends
    if (serving_.joinable()) serving_.join();
    ::close(listener_);
  }
  OneAnswerServer(const OneAnswerServer&) = delete;
  OneAnswerServer& operator=(const OneAnswerServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void serve(int fd) {
    std::string asked;
    char buffer[4096];
    while (asked.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      asked.append(buffer, static_cast<size_t>(n));
    }
    for (const std::string& piece : pieces_) {
      for (size_t sent = 0; sent < piece.size();) {
        const ssize_t n = ::send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Held until the client lets go of the connection or the server goes.
    while (holds_ && !stopping_) {
      pollfd watch{fd, POLLIN, 0};
      if (::poll(&watch, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
  }

  std::vector<std::string> pieces_;
  bool holds_;
  std::atomic<bool> stopping_{false};
  int listener_ = -1;
  int port_ = 0;
  std::thread serving_;
};

// A server whose header lines end in a bare LF is held to the same origin
// as any: its redirect to another port fails the request, and the other
// server is never asked.
TEST_F(HttpClientTest, ARedirectElsewhereInBareLineEndsIsRefusedAsAnyOther) {
  nettest::LocalServer other;
  std::atomic<int> reachedOther{0};
  answerOnAnotherPort(other, reachedOther);
  OneAnswerServer moving(
      {"HTTP/1.1 307 Moved\nLocation: " + other.url("/gb") + "\nContent-Length: 0\n\n"});
  auto request = HttpRequest::get(moving.url("/moved"), kCap);
  request->startSynchronous();
  EXPECT_EQ(request->error(), HttpError::kConnection);
  EXPECT_EQ(request->errorMessage().rfind(kRedirectRefusedMessage, 0), 0u)
      << request->errorMessage();
  EXPECT_EQ(reachedOther.load(), 0);
}

// An answer of no announced length that trickles in a byte at a time and
// does not end fails as it passes its cap, at once, kept in memory or
// downloaded: it is not read on until the connection goes quiet.
TEST_F(HttpClientTest, AnAnswerTricklingPastItsCapFailsThere) {
  const auto folder = testenv::freshDir("trickling");
  for (const bool downloaded : {false, true}) {
    SCOPED_TRACE(downloaded ? "downloaded" : "in memory");
    std::vector<std::string> pieces = {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"};
    for (const char c : std::string("abcdefgh")) pieces.emplace_back(1, c);
    OneAnswerServer trickling(pieces, true);
    auto request = downloaded ? HttpRequest::download(trickling.url("/"), folder / "file",
                                                      folder / "file.part", ByteCap(4), false)
                              : HttpRequest::get(trickling.url("/"), ByteCap(4));
    request->timeout = 10;
    request->startSynchronous();
    EXPECT_TRUE(request->isTooLarge()) << request->errorMessage();
    EXPECT_EQ(request->error(), HttpError::kConnection) << request->errorMessage();
  }
}

// A redirect that leads back to itself is followed five times, no more:
// the server is asked six times and the request fails.
TEST_F(HttpClientTest, ARedirectLoopEndsAfterFiveRedirects) {
  std::atomic<int> asked{0};
  server_.routes().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
    ++asked;
    res.status = 302;
    res.set_header("Location", "/loop");
  });
  auto request = HttpRequest::get(server_.url("/loop"), kCap);
  request->startSynchronous();
  EXPECT_EQ(request->error(), HttpError::kConnection);
  EXPECT_EQ(asked.load(), 6);
}

// Whether a redirect stays with the scheme, host and port the request was
// sent to, as the address curl would follow names them: a default port
// written or left out, a user name before the host, a bracketed IPv6 host,
// an address without its scheme.
TEST(RedirectOrigin, OnlyTheSameSchemeHostAndPortIsTheSameOrigin) {
  const struct {
    const char* from;
    const char* location;
    bool stays;
  } rows[] = {
      {"http://h/a", "/b", true},
      {"http://h/a", "b/c", true},
      {"http://h/a", "?q=1", true},
      {"http://h/a", "/files/a:b", true},
      {"http://h/a", "HTTP://H/b", true},
      {"http://h/a", "http://h", true},
      {"http://h/a", "http://h?q", true},
      {"http://h/a", "http://h:80/b", true},
      {"http://h:80/a", "http://h/b", true},
      {"https://h/a", "https://h:443/b", true},
      {"https://h/a", "http://h:443/b", false},
      {"http://h/a", "http://h:8080/b", false},
      {"http://h/a", "http://g/b", false},
      {"http://h/a", "http://user:secret@h/b", true},
      {"http://h/a", "http://h@g/b", false},
      {"http://h/a", "http://h:80@g/b", false},
      {"http://[::1]:80/a", "http://[::1]/b", true},
      {"http://[::1]/a", "http://[::1]:81/b", false},
      {"http://[::1]/a", "http://[::2]/b", false},
      {"http://h/a", "//h/b", true},
      {"https://h/a", "//h:443/b", true},
      {"http://h/a", "//g/b", false},
      {"http://h/a", "///g/b", false},
      {"https://h/a", "http://https://h/b", false},
      {"http://h/a", "ftp://h/b", false},
      {"http://h/a", "mailto:a@h", false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(staysWithOrigin(row.from, row.location), row.stays)
        << row.from << " -> " << row.location;
}

// Only http and https are reached, by a request, a download or a redirect:
// an address of the device's files (file:, in any case) or of another
// protocol reads and writes nothing.
TEST_F(HttpClientTest, OnlyHttpAndHttpsAreReached) {
  const auto folder = testenv::freshDir("reached-by-name");
  const auto secret = folder / "secret.txt";
  std::ofstream(secret) << "secret-4711";
  const std::string local = "file://" + secret.string();
  server_.routes().Get("/to-file", [local](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", local);
  });
  const std::string urls[] = {local, "FILE://" + secret.string(), "dict://127.0.0.1:1/x",
                              server_.url("/to-file")};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    const HttpResult result = HttpRequest::get(url, kCap)->startSynchronous();
    EXPECT_EQ(result.response.body.find("secret-4711"), std::string::npos);
    EXPECT_FALSE(result.ok() && result.response.status == 200);
    const auto copy = folder / "copy.txt";
    HttpRequest::download(url, copy, folder / "temp" / "copy.txt", ByteCap::downloads())
        ->startSynchronous();
    EXPECT_FALSE(std::filesystem::exists(copy));
  }
}

// No cookie is kept: one the server sets is sent back neither by the next
// request nor along the redirect it answers with.
TEST_F(HttpClientTest, NoCookieIsKept) {
  std::mutex mutex;
  std::vector<std::string> sent;
  auto& r = server_.routes();
  r.Get("/cookie", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "session=kept-4711; Path=/");
    res.set_content("set", "text/plain");
  });
  r.Get("/cookie-then-on", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Set-Cookie", "session=kept-4711; Path=/");
    res.set_header("Location", "/cookie-seen");
  });
  r.Get("/cookie-seen", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    sent.push_back(req.get_header_value("Cookie"));
    res.set_content("seen", "text/plain");
  });
  ASSERT_TRUE(HttpRequest::get(server_.url("/cookie"), kCap)->startSynchronous().ok());
  ASSERT_TRUE(HttpRequest::get(server_.url("/cookie-seen"), kCap)->startSynchronous().ok());
  ASSERT_TRUE(HttpRequest::get(server_.url("/cookie-then-on"), kCap)->startSynchronous().ok());
  std::lock_guard lock(mutex);
  EXPECT_EQ(sent, (std::vector<std::string>{"", ""}));
}

// Requests leave nothing behind them: once a few have set up what stays (the
// plug-in, the network thread), hundreds more, each with headers of its own,
// hold no more of the heap when they have ended than before.
TEST_F(HttpClientTest, EndedRequestsHoldNothingOfTheHeap) {
  auto send = [this](int count) {
    for (int i = 0; i < count; ++i) {
      auto request = HttpRequest::get(server_.url("/latin"), kCap);
      for (int k = 0; k < 16; ++k)
        request->headers.emplace_back("X-Field-" + std::to_string(k), std::string(200, 'v'));
      const HttpResult result = request->startSynchronous();
      ASSERT_EQ(result.response.body, "caf\xe9") << result.errorMessage;
    }
  };
  send(20);
  const size_t before = testsupport::HeapWatch::heldNow();
  send(300);
  const size_t after = testsupport::HeapWatch::heldNow();
  EXPECT_LT(after, before + 256 * 1024) << "held before: " << before << ", after: " << after;
}

TEST_F(HttpClientTest, PostTimeOutComesFromTheSetting) {
  Settings::shared().set(setting::kRequestTimeout, "0.25");
  EXPECT_DOUBLE_EQ(HttpRequest::post("http://x/", "", kCap)->timeout, 0.25);
  Settings::shared().clearOverrides();
  EXPECT_DOUBLE_EQ(HttpRequest::post("http://x/", "", kCap)->timeout, 30.0);
  EXPECT_DOUBLE_EQ(HttpRequest::get("http://x/", kCap)->timeout, HttpRequest::kDefaultTimeout);
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
  nettest::LocalServer closed;
  closed.start();
  const std::string url = closed.url("/echo");
  closed.stop();
  auto request = HttpRequest::post(url, "x", kCap);
  bool failed = false;
  request->onFailed = [&](HttpRequest&) { failed = true; };
  request->onFinished = [&](HttpRequest&) { ADD_FAILURE() << "finished"; };
  request->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return failed; }));
  EXPECT_EQ(request->error(), HttpError::kConnection);
}

// With no transfer the network thread sleeps in a wait that only a wake
// ends (no timer of its own), and the request it wakes for is carried: were
// the wake missing, the second request would never end.
TEST_F(HttpClientTest, AnIdleNetworkThreadSleepsUntilARequestComes) {
  auto echo = [this] {
    auto request = HttpRequest::post(server_.url("/echo"), "idle", kCap);
    bool finished = false;
    request->onFinished = [&](HttpRequest&) { finished = true; };
    request->startAsynchronous();
    EXPECT_TRUE(testsupport::waitFor([&] { return finished; }));
  };
  echo();
  const auto& thread = NetworkThread::shared();
  ASSERT_TRUE(testsupport::waitFor([&] { return thread.asleepUntilWoken(); }))
      << "with nothing to carry the thread keeps a timer";
  const uint64_t before = thread.wakeUps();
  echo();
  EXPECT_GT(thread.wakeUps(), before);
  EXPECT_TRUE(testsupport::waitFor([&] { return thread.asleepUntilWoken(); }));
}

TEST_F(HttpClientTest, SynchronousOnTheMainThreadCallsBackBeforeReturning) {
  auto request = HttpRequest::post(server_.url("/echo"), "sync", kCap);
  bool finished = false;
  request->onFinished = [&](HttpRequest&) { finished = true; };
  const HttpResult result = request->startSynchronous();
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(finished);
  EXPECT_EQ(nlohmann::json::parse(result.response.body)["body"], "sync");
  EXPECT_EQ(request->startSynchronous().error, HttpError::kConnection) << "a request runs once";
}

TEST_F(HttpClientTest, SynchronousOnAnotherThreadPostsItsCallbacksToTheMainThread) {
  auto request = HttpRequest::get(server_.url("/stall"), kCap);
  request->timeout = 0.2;
  std::atomic<bool> returned{false};
  HttpError seen = HttpError::kNone;
  bool failedOnMain = false;
  request->onFailed = [&](HttpRequest& r) {
    failedOnMain = RunLoop::main().isMainThread();
    seen = r.error();
  };
  std::thread worker([&] {
    const auto result = request->startSynchronous();
    EXPECT_EQ(result.error, HttpError::kTimedOut);
    returned = true;
  });
  // Held by the server, then past its time-out.
  ASSERT_TRUE(testsupport::waitFor([&] { return stall_.waiting() == 1; }));
  timeOuts_->advance(0.21);
  ASSERT_TRUE(testsupport::waitFor([&] { return returned && seen != HttpError::kNone; }));
  worker.join();
  EXPECT_TRUE(failedOnMain);
  EXPECT_EQ(seen, HttpError::kTimedOut);
}

TEST_F(HttpClientTest, CancelReportsOnceAndClearedCallbacksReportNothing) {
  auto reported = HttpRequest::get(server_.url("/hold"), kCap);
  auto silent = HttpRequest::get(server_.url("/hold"), kCap);
  int failures = 0, finishes = 0;
  for (auto* r : {&reported, &silent}) {
    (*r)->onFailed = [&](HttpRequest& req) {
      ++failures;
      EXPECT_TRUE(req.isCancelled());
    };
    (*r)->onFinished = [&](HttpRequest&) { ++finishes; };
    (*r)->startAsynchronous();
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return gate_.waiting() == 2; }));
  reported->cancel();
  silent->clearCallbacksAndCancel();
  EXPECT_EQ(failures, 1);
  gate_.release();
  testsupport::waitFor([&] { return HttpQueue::shared().runningCount() == 0; });
  // Every transfer has ended and what it had to say was delivered.
  ASSERT_TRUE(testsupport::waitFor([] { return workInFlight() == 0; }));
  RunLoop::main().runFor(0);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(finishes, 0);
}

TEST_F(HttpClientTest, CancelAllEmptiesAQueueIncludingWaitingRequests) {
  HttpQueue queue(1);
  int reports = 0;
  for (int i = 0; i < 3; ++i) {
    auto r = HttpRequest::get(server_.url("/hold"), kCap);
    r->onFailed = [&](HttpRequest&) { ++reports; };
    r->onFinished = [&](HttpRequest&) { ++reports; };
    queue.add(r);
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return gate_.waiting() == 1; }));
  queue.cancelAll(true);
  EXPECT_EQ(queue.waitingCount(), 0);
  ASSERT_TRUE(testsupport::waitFor([&] { return queue.runningCount() == 0; }));
  gate_.release();
  // Every transfer has ended and what it had to say was delivered.
  ASSERT_TRUE(testsupport::waitFor([] { return workInFlight() == 0; }));
  RunLoop::main().runFor(0);
  EXPECT_EQ(reports, 0);
}

TEST(HttpResponseText, CharsetOfContentType) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"application/json;charset=UTF-8", "UTF-8"},
      {"text/html; Charset=\"gb18030\"", "gb18030"},
      {"text/plain; format=flowed; charset=iso-8859-1", "iso-8859-1"},
      {"text/plain", ""},
      {"", ""},
  };
  for (const auto& [type, charset] : cases) EXPECT_EQ(charsetOfContentType(type), charset) << type;
  HttpResponse bad{200, {{"Content-Type", "text/plain; charset=utf-8"}}, "\xff"};
  EXPECT_FALSE(bad.text().has_value());
  EXPECT_EQ(bad.contentLength(), -1);
}

// Only the unreserved characters stay; every other byte, each byte of a
// Chinese character included, is written "%XX" in capitals.
TEST(FormUrlEncode, KeepsTheUnreservedCharactersAndEscapesEveryOtherByte) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d+e/f", "a%20b%26c%3Dd%2Be%2Ff"},
      {"中", "%E4%B8%AD"},
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
      {"", ""},
  };
  for (const auto& [value, escaped] : cases) {
    EXPECT_EQ(formUrlEncode({{"k", value}}), "k=" + escaped) << escaped;
  }
  EXPECT_EQ(formUrlEncode({{"a", "1"}, {"名", "张 三"}}), "a=1&%E5%90%8D=%E5%BC%A0%20%E4%B8%89");
}

}  // namespace
}  // namespace platform
