// A long answer made ready off the main thread: shaped only when it is an
// answer (decoded, code 200), handed to `shaped` with what was made of it;
// and a reading still on its way when its request is let go of reaches
// nobody and takes down no overlay.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kit/net_activity.h"
#include "service/request/main_thread.h"
#include "service/request/server_address.h"
#include "support/log_sink_guard.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

class ShapedAnswers : public RequestTest {};

// A latch the reading thread waits at until the test lets it go.
struct ReadingGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool reached = false, open = false;
  void wait() {
    std::unique_lock lock(mutex);
    reached = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  bool isReached() {
    std::lock_guard lock(mutex);
    return reached;
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

TEST_F(ShapedAnswers, OnlyAnAnswerIsShapedOffTheMainThread) {
  authenticate();
  signIn("agent01", "1024", "123456");
  const struct {
    const char* name;
    bool refused;
    bool handedShaped;  // whether shaped is given
  } rows[] = {
      {"answer", false, true}, {"refusal", true, true}, {"answer, shaped kept", false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.refused)
      ASSERT_TRUE(sim->setFault({{"serviceCode", "5065"}, {"fault", "refuse"}, {"times", 1}}));
    std::atomic<int> shapes{0};
    std::atomic<bool> onMain{false};
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> handed;
    AnswerShaping shaping;
    shaping.shape = [&](nlohmann::json&) -> std::any {
      ++shapes;
      if (std::this_thread::get_id() == mainThread) onMain = true;
      return std::string("made");
    };
    if (row.handedShaped)
      shaping.shaped = [&](const nlohmann::json&, std::any made) {
        handed.push_back("shaped " + std::any_cast<std::string>(made));
      };
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", true, true, nullptr,
        [&](const nlohmann::json&, bool ok) { handed.push_back(ok ? "answer" : "refusal"); },
        [&](const std::string&, bool) { handed.push_back("failed"); }, shaping);
    ASSERT_TRUE(waitFor([&] { return !handed.empty(); }));
    platform::RunLoop::main().runFor(0.3);
    EXPECT_EQ(handed, std::vector<std::string>{row.refused        ? "refusal"
                                               : row.handedShaped ? "shaped made"
                                                                  : "answer"});
    EXPECT_EQ(shapes, row.refused ? 0 : 1);
    EXPECT_FALSE(onMain);
  }
}

// A request made without a success callback (what it asks for is all it
// wants) is answered, or refused, and completes all the same.
TEST_F(ShapedAnswers, ARequestWithoutASuccessCallbackCompletes) {
  authenticate();
  signIn("agent01", "1024", "123456");
  for (const char* code : {"5065", "5086"}) {
    SCOPED_TRACE(code);
    if (std::string(code) == "5086")
      ASSERT_TRUE(sim->setFault({{"serviceCode", code}, {"fault", "refuse"}, {"times", 1}}));
    int completed = 0;
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), code, true, true, nullptr, nullptr, [](const std::string&, bool) {},
        [&] { ++completed; });
    EXPECT_TRUE(waitFor([&] { return completed == 1; }));
  }
}

// The answer has come and is being read when its request is cancelled, or
// the application ends: the reading goes on to its end and reaches nobody,
// and the overlay another request put up meanwhile stays up.
TEST_F(ShapedAnswers, AReadingWhoseRequestWasLetGoOfReachesNobody) {
  authenticate();
  signIn("agent01", "1024", "123456");
  for (const bool applicationEnds : {false, true}) {
    SCOPED_TRACE(applicationEnds ? "the application ends" : "cancelled");
    ReadingGate gate;
    std::vector<std::string> handed;
    AnswerShaping shaping;
    shaping.shape = [&gate](nlohmann::json&) -> std::any {
      gate.wait();
      return 1;
    };
    shaping.shaped = [&](const nlohmann::json&, std::any) { handed.push_back("shaped"); };
    const RequestTicket ticket = layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", true, true, nullptr,
        [&](const nlohmann::json&, bool) { handed.push_back("answer"); },
        [&](const std::string&, bool) { handed.push_back("failed"); },
        [&] { handed.push_back("completion"); }, shaping);
    ASSERT_TRUE(waitFor([&] { return gate.isReached(); }));
    if (applicationEnds)
      NetWorkSharedInstance::endAll();
    else
      layer().cancel(ticket);
    session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    auto overlay = session().netTip();
    gate.release();
    // The reading has ended and what it read has come to the main thread,
    // and what that would set off has had its time.
    ASSERT_TRUE(testsupport::settleRequests()) << "the reading did not end";
    platform::RunLoop::main().runFor(1.0);
    EXPECT_TRUE(handed.empty()) << handed.front();
    EXPECT_NE(overlay->superview(), nullptr) << "a reading for nobody took the overlay down";
    EXPECT_EQ(layer().pendingRequestCount(), 0u);
    NetWorkSharedInstance::startAll();
    hideCurrentOverlay();
    platform::RunLoop::main().runFor(0.3);
  }
}

// A request made on a thread of its own passes the layer's first checks
// just before the application ends, or its sign-in does, and fails unsent
// after it: its failure reaches nobody, takes down no overlay, and it is
// not left among the requests out.
TEST_F(ShapedAnswers, ARequestFailingUnsentAsItsWorldEndsReachesNobody) {
  authenticate();
  for (const bool applicationEnds : {true, false}) {
    SCOPED_TRACE(applicationEnds ? "the application ends" : "its sign-in ends");
    signIn("agent01", "1024", "123456");
    const std::string key = session().key();
    session().setKey("short");
    ReadingGate gate;
    std::vector<std::string> handed;
    {
      // The layer logs the request it cannot encipher on the thread making
      // it: the log is where that thread is held.
      testsupport::LogSinkGuard sink([&gate](const std::string& line) {
        if (line.find("could not encipher") != std::string::npos) gate.wait();
      });
      std::thread maker([&] {
        layer().networkWithRequestUrlStr(
            mainRequestUrl(), "5065", true, true, nullptr,
            [&](const nlohmann::json&, bool) { handed.push_back("answer"); },
            [&](const std::string&, bool) { handed.push_back("failed"); },
            [&] { handed.push_back("completion"); });
      });
      ASSERT_TRUE(waitFor([&] { return gate.isReached(); }));
      if (applicationEnds)
        NetWorkSharedInstance::endAll();
      else
        session().setAlreadyLanded(false);
      gate.release();
      maker.join();
    }
    session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    auto overlay = session().netTip();
    platform::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(handed.empty()) << handed.front();
    EXPECT_NE(overlay->superview(), nullptr) << "a failure for nobody took the overlay down";
    EXPECT_EQ(layer().pendingRequestCount(), 0u);
    NetWorkSharedInstance::startAll();
    hideCurrentOverlay();
    platform::RunLoop::main().runFor(0.3);
    session().setKey(key);
  }
}

}  // namespace
}  // namespace requesttest
