// Every transfer has a cap: an answer kept in memory and a download's file
// stop at it, whether the answer announces its length or streams without
// one, long before a server's gigabyte has been sent.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <type_traits>

#include "huge_answer_server.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/network_thread.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform {
namespace {

// No transfer can be asked for without a cap, and no cap means "no limit".
static_assert(!std::is_default_constructible_v<HttpRequest>);
static_assert(!std::is_default_constructible_v<ByteCap>);
static_assert(!std::is_constructible_v<ByteCap, double>);
static_assert(ByteCap(0).bytes() == 1 && ByteCap(-1).bytes() == 1);
static_assert(ByteCap(~0ull).bytes() == ByteCap::kLargest);

constexpr size_t kAnswerCap = size_t{4} << 20;
// What may be under way past the cap when the client stops: socket buffers.
constexpr size_t kSlack = size_t{32} << 20;

class ByteCapTest : public ::testing::Test {
 protected:
  // Runs the request to its end and until the server has given up too.
  void run(const std::shared_ptr<HttpRequest>& request) {
    server_.reset();
    queue_.add(request);
    ASSERT_TRUE(testsupport::waitFor([&] { return request->hasEnded() && server_.ended(); }));
  }

  nettest::HugeAnswerServer server_;
  HttpQueue queue_{2};
};

TEST_F(ByteCapTest, AnAnswerStopsAtItsCap) {
  for (const char* path : {"/sized", "/streamed"}) {
    SCOPED_TRACE(path);
    const size_t before = nettest::residentBytes();
    auto request = HttpRequest::get(server_.url(path), ByteCap(kAnswerCap));
    run(request);
    EXPECT_TRUE(request->isTooLarge()) << request->errorMessage();
    EXPECT_LE(request->response().body.size(), kAnswerCap);
    EXPECT_LT(server_.sent(), kAnswerCap + kSlack);
    EXPECT_LT(nettest::residentBytes(), before + 16 * kAnswerCap);
  }
}

TEST_F(ByteCapTest, ADownloadStopsAtItsCapAndLeavesNoFile) {
  const auto dir = testenv::freshDir("capped-downloads");
  for (const char* path : {"/sized", "/streamed"}) {
    SCOPED_TRACE(path);
    auto request = HttpRequest::download(server_.url(path), dir / "movie.mp4",
                                         dir / "temp" / "movie.mp4", ByteCap(kAnswerCap));
    run(request);
    EXPECT_TRUE(request->isTooLarge()) << request->errorMessage();
    EXPECT_LT(server_.sent(), kAnswerCap + kSlack);
    EXPECT_FALSE(std::filesystem::exists(dir / "temp" / "movie.mp4"));
    EXPECT_FALSE(std::filesystem::exists(dir / "movie.mp4"));
  }
}

// A server that announces a body of a megabyte and holds it back until the
// test ends, while the time-outs' clock stands still: a client that waited
// for the body would wait to the end.
class HeldBodyTest : public ::testing::Test {
 protected:
  static constexpr size_t kAnnounced = size_t{1} << 20;

  void SetUp() override {
    NetworkThread::setTimeOutClock(std::make_shared<VirtualClock>(1000));
    server_.routes().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kAnnounced, "application/octet-stream",
                               [this](size_t, size_t, httplib::DataSink&) {
                                 std::unique_lock lock(mutex_);
                                 released_.wait(lock, [this] { return open_; });
                                 return false;
                               });
    });
    server_.start();
  }
  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
    server_.stop();
    NetworkThread::setTimeOutClock(nullptr);
  }

  nettest::LocalServer server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
};

// An answer that announces more than its cap fails on its head, as too
// large, in memory as to a file, without waiting for a byte of its body. A
// HEAD brings no body: the length it is told is reported whatever the cap.
TEST_F(HeldBodyTest, AnAnswerAnnouncingMoreThanItsCapFailsOnItsHead) {
  const auto dir = testenv::freshDir("held-downloads");
  const ByteCap cap(1000);
  HttpQueue queue(2);
  const std::shared_ptr<HttpRequest> requests[] = {
      HttpRequest::get(server_.url("/held"), cap),
      HttpRequest::download(server_.url("/held"), dir / "big.bin", dir / "temp" / "big.bin", cap)};
  for (const auto& request : requests) {
    queue.add(request);
    ASSERT_TRUE(testsupport::waitFor([&] { return request->hasEnded(); }));
    EXPECT_TRUE(request->isTooLarge()) << request->errorMessage();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "temp" / "big.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir / "big.bin"));
  auto head = HttpRequest::get(server_.url("/held"), cap);
  head->method = "HEAD";
  const HttpResult result = head->startSynchronous();
  ASSERT_TRUE(result.ok()) << result.errorMessage;
  EXPECT_EQ(result.response.contentLength(), static_cast<int64_t>(kAnnounced));
}

// A setting moves the cap of every transfer of its kind.
TEST_F(ByteCapTest, TheSettingsGiveTheCaps) {
  Settings::shared().set(setting::kMaxPictureBytes, "1000");
  EXPECT_EQ(HttpRequest::getPicture("http://127.0.0.1/")->maxBytes, ByteCap(1000));
  Settings::shared().clearOverrides();
  EXPECT_EQ(HttpRequest::getPicture("http://127.0.0.1/")->maxBytes, ByteCap(16 << 20));
}

}  // namespace
}  // namespace platform
