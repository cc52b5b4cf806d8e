// How often a download reports its progress: at most once in each 50 ms of
// the time-outs' clock, and always once it is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hand_server.h"
#include "local_server.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/byte_cap.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/network_thread.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace progress_reports_test {

constexpr int kPieces = 10;
constexpr size_t kPieceBytes = 1000;

// A server for one download of kPieces pieces, each sent only once the
// test lets it go; its length announced, or the connection's end its end.
class PacedServer {
 public:
  explicit PacedServer(bool announced)
      : announced_(announced), server_([this](int fd) { serve(fd); }) {}
  ~PacedServer() { letGo(kPieces); }
  std::string url() const { return server_.url("/paced"); }

  // Lets the server send pieces up to the `count`th.
  void letGo(int count) {
    {
      std::lock_guard lock(mutex_);
      allowed_ = std::max(allowed_, count);
    }
    changed_.notify_all();
  }
  // Whether the `count`th piece has been handed to the connection.
  bool sent(int count) {
    std::lock_guard lock(mutex_);
    return sent_ >= count;
  }

 private:
  void serve(int fd) {
    const std::string answer =
        "HTTP/1.1 200 OK\r\nETag: \"p1\"\r\n" +
        (announced_ ? "Content-Length: " + std::to_string(kPieces * kPieceBytes)
                    : std::string("Connection: close")) +
        "\r\n\r\n";
    bool ok = nettest::HandServer::sendAll(fd, answer);
    for (int piece = 1; ok && piece <= kPieces; ++piece) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return allowed_ >= piece; });
      }
      ok = nettest::HandServer::sendAll(fd,
                                        std::string(kPieceBytes, static_cast<char>('a' + piece)));
      std::lock_guard lock(mutex_);
      sent_ = piece;
    }
  }

  const bool announced_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int allowed_ = 0;
  int sent_ = 0;
  nettest::HandServer server_;  // last: stopped first, while what it waits on exists
};

class ProgressReportsTest : public ::testing::Test {
 protected:
  void TearDown() override { NetworkThread::setTimeOutClock(nullptr); }

  // Starts the download of `url` into a fresh folder, its reports kept in
  // reports_ and its end in ended_.
  std::shared_ptr<HttpRequest> start(const std::string& url) {
    reports_.clear();
    ended_ = false;
    const auto dir = testenv::freshDir("progress-reports");
    auto request =
        HttpRequest::download(url, dir / "p.pdf", dir / "temp" / "p.pdf", ByteCap::downloads());
    request->onProgress = [this](HttpRequest&, double p) { reports_.push_back(p); };
    request->onFinished = [this](HttpRequest&) { ended_ = true; };
    request->onFailed = [this](HttpRequest&) { ended_ = true; };
    queue_.add(request);
    return request;
  }

  HttpQueue queue_{1};
  std::vector<double> reports_;
  bool ended_ = false;
};

// Each piece arrives at a time of the clock; a report comes for the first,
// then for the first piece 50 ms or more after the last report, and for the
// last piece whatever the time. Of a file of unknown length no piece is
// known to be the last, and each report says the part is unknown (NaN).
TEST_F(ProgressReportsTest, AtMostOneReportIn50msAndOneWhenWhole) {
  // The clock's reading, past 1000 s, as each piece arrives.
  const double arrivals[kPieces] = {0, 0.02, 0.049, 0.05, 0.05, 0.1, 0.149, 0.2, 0.2, 0.2};
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "length announced" : "length unknown");
    auto clock = std::make_shared<VirtualClock>(1000);
    NetworkThread::setTimeOutClock(clock);
    PacedServer server(announced);
    auto request = start(server.url());
    auto& network = NetworkThread::shared();
    for (int piece = 1; piece <= kPieces; ++piece) {
      SCOPED_TRACE(piece);
      clock->set(1000 + arrivals[piece - 1]);
      server.letGo(piece);
      ASSERT_TRUE(testsupport::waitFor([&] { return server.sent(piece); }));
      // The piece lies in the connection: two whole passes of the network
      // thread after this have read it (or the download has ended).
      const uint64_t passes = network.wakeUps();
      ASSERT_TRUE(testsupport::waitFor(
          [&] { return network.wakeUps() >= passes + 3 || network.asleepUntilWoken(); }));
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return ended_; }));
    ASSERT_TRUE(request->isFinished()) << request->errorMessage();
    if (announced) {
      // The first piece, the fourth (50 ms after the first), the sixth (50
      // ms after the fourth), the eighth and the last.
      EXPECT_EQ(reports_, (std::vector<double>{0.1, 0.4, 0.6, 0.8, 1.0}));
    } else {
      // The first, fourth, sixth and eighth.
      EXPECT_EQ(reports_.size(), 4u);
      EXPECT_TRUE(
          std::all_of(reports_.begin(), reports_.end(), [](double p) { return std::isnan(p); }));
    }
    NetworkThread::setTimeOutClock(nullptr);
  }
}

// The smallest file is reported whole, as any other.
TEST_F(ProgressReportsTest, AOneByteFileIsReportedWhole) {
  nettest::LocalServer server;
  server.routes().Get("/one", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("x", "application/pdf");
  });
  server.start();
  auto request = start(server.url("/one"));
  ASSERT_TRUE(testsupport::waitFor([&] { return ended_; }));
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(reports_, std::vector<double>{1.0});
}

}  // namespace progress_reports_test
}  // namespace platform
