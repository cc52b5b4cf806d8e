// The answer gate: what the network brings for chosen requests waits on the
// main thread until the test opens the gate, in the order it came.
#include "platform/net/answer_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "local_server.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/http_request.h"
#include "platform/net/network_thread.h"
#include "support/wait_for.h"

namespace platform {
namespace {

class AnswerGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/text", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("answer " + req.get_param_value("n"), "text/plain");
    });
    // Its head and first half at once, the rest once the test lets it go.
    server_.routes().Get("/halves", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(8, "text/plain",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return halfSent_ = sink.write("half", 4);
                                 std::unique_lock lock(mutex_);
                                 letGo_.wait(lock, [this] { return rest_; });
                                 return sink.write("rest", 4);
                               });
    });
    server_.start();
  }
  void TearDown() override {
    sendTheRest();
    server_.stop();
  }

  void sendTheRest() {
    {
      std::lock_guard lock(mutex_);
      rest_ = true;
    }
    letGo_.notify_all();
  }

  // A GET of /text?n=N that writes what it is told into events.
  std::shared_ptr<HttpRequest> tracked(const std::string& n, std::vector<std::string>& events) {
    auto request = HttpRequest::get(server_.url("/text?n=" + n), ByteCap(1 << 20));
    request->onResponseHeaders = [&events, n](HttpRequest&) { events.push_back(n + " headers"); };
    request->onData = [&events, n](HttpRequest&, std::string_view) {
      if (events.empty() || events.back() != n + " data") events.push_back(n + " data");
    };
    request->onFinished = [&events, n](HttpRequest& r) {
      events.push_back(n + " finished: " + r.response().body);
    };
    request->onFailed = [&events, n](HttpRequest& r) {
      events.push_back(n + " failed: " + r.errorMessage());
    };
    return request;
  }

  std::mutex mutex_;
  std::condition_variable letGo_;
  std::atomic<bool> halfSent_{false};
  bool rest_ = false;
  nettest::LocalServer server_;  // last: stopped first, while what it waits on exists
};

TEST_F(AnswerGateTest, HoldsTheChosenRequestUntilOpenedAndLetsTheOthersPass) {
  std::vector<std::string> held, passed;
  auto gate = AnswerGate::forUrlContaining("n=1");
  auto chosen = tracked("1", held);
  auto other = tracked("2", passed);
  chosen->startAsynchronous();
  other->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return other->isFinished(); }));
  ASSERT_TRUE(testsupport::waitFor([&] { return gate.holding() == 1; }));
  EXPECT_EQ(passed.back(), "2 finished: answer 2");
  EXPECT_TRUE(held.empty()) << "nothing of the chosen request passed";
  EXPECT_FALSE(chosen->isFinished());

  gate.open();
  ASSERT_TRUE(testsupport::waitFor([&] { return chosen->isFinished(); }));
  EXPECT_EQ(held, (std::vector<std::string>{"1 headers", "1 data", "1 finished: answer 1"}));
  EXPECT_EQ(workInFlight(), 0);
  EXPECT_EQ(gate.holding(), 0);
}

// A request that asks to be told nothing on the way (neither its headers
// nor its data) is told its outcome alone: while its answer is under way
// the gate holds nothing of it, and once the gate holds it, opening the
// gate delivers the whole answer.
TEST_F(AnswerGateTest, ARequestToldNothingOnTheWayIsHeldForItsOutcomeAlone) {
  auto gate = AnswerGate::forUrlContaining("/halves");
  auto request = HttpRequest::get(server_.url("/halves"), ByteCap(1 << 20));
  bool finished = false;
  request->onFinished = [&](HttpRequest&) { finished = true; };
  request->startAsynchronous();
  // The head and the first half are out: the network thread has read them
  // once it has looked at its transfers a few times since.
  ASSERT_TRUE(testsupport::waitFor([&] { return halfSent_.load(); }));
  auto& network = NetworkThread::shared();
  const uint64_t checks = network.wakeUps();
  ASSERT_TRUE(testsupport::waitFor([&] { return network.wakeUps() >= checks + 3; }));
  RunLoop::main().runPending();
  EXPECT_EQ(gate.holding(), 0);
  sendTheRest();
  ASSERT_TRUE(testsupport::waitFor([&] { return gate.holding() == 1; }));
  EXPECT_FALSE(finished);
  gate.open();
  EXPECT_TRUE(finished);
  EXPECT_EQ(request->response().body, "halfrest");
}

TEST_F(AnswerGateTest, TheFirstChosenRequestWaitsAndTheOnesAfterItPass) {
  std::vector<std::string> events;
  auto gate = AnswerGate::forFirst(AnswerGate::urlContains("/text"));
  auto first = tracked("7", events);
  first->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return gate.holding() == 1; }));
  auto second = tracked("8", events);
  second->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return second->isFinished(); }));
  EXPECT_EQ(events.front(), "8 headers");
  EXPECT_EQ(std::count(events.begin(), events.end(), "7 headers"), 0) << "nothing of 7 passed";
  // What waited is delivered once the gate opens (what of the answer had
  // not reached the gate yet follows it).
  gate.open();
  ASSERT_TRUE(testsupport::waitFor([&] { return first->isFinished(); }));
  EXPECT_EQ(events.back(), "7 finished: answer 7");
}

TEST_F(AnswerGateTest, AGateLeftClosedPassesWhatItHoldsThroughTheRunLoopLater) {
  std::vector<std::string> events;
  auto request = tracked("3", events);
  {
    auto gate = AnswerGate::forServiceCode("5032");
    request->serviceCode = "5032";
    request->startAsynchronous();
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.holding() == 1; }));
  }
  EXPECT_TRUE(events.empty()) << "the gate's end runs nothing itself";
  ASSERT_TRUE(testsupport::waitFor([&] { return request->isFinished(); }));
  EXPECT_EQ(events.front(), "3 headers");
  EXPECT_EQ(events.back(), "3 finished: answer 3");
}

TEST_F(AnswerGateTest, ACancelWhileTheAnswerWaitsReportsOnlyTheCancel) {
  std::vector<std::string> events;
  auto gate = AnswerGate::forUrlContaining("/text");
  auto request = tracked("4", events);
  request->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return gate.holding() == 1; }));
  request->cancel();
  gate.open();
  testsupport::waitFor([&] { return workInFlight() == 0; });
  EXPECT_EQ(events, (std::vector<std::string>{"4 failed: cancelled"}));
  EXPECT_EQ(workInFlight(), 0);
}

TEST_F(AnswerGateTest, ANewGateTakesOverAndTheOldOneNoLongerOpens) {
  std::vector<std::string> events;
  auto first = AnswerGate::forUrlContaining("n=5");
  auto request = tracked("5", events);
  request->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return first.holding() == 1; }));
  auto second = AnswerGate::forUrlContaining("n=6");
  first.open();
  RunLoop::main().runPending();
  EXPECT_TRUE(events.empty());
  second.open();
  ASSERT_TRUE(testsupport::waitFor([&] { return request->isFinished(); }));
}

}  // namespace
}  // namespace platform
