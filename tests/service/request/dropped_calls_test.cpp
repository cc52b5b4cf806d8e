// What a request dropped before its answer leaves behind: nothing called
// back, nothing crashed, and no place on the line of transfers kept for
// it. And the layer itself, as the first caller of a fresh process finds
// it.
#include <unistd.h>

#include <thread>

#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "service/request/server_address.h"
#include "support/holding_front.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

// The ways a request still out is let go of, besides its own answer.
enum class Drop { kApplicationEnds, kCancelled, kSignInEnds };

struct DropCase {
  const char* name;
  Drop drop;
};

constexpr DropCase kDrops[] = {
    {"the application's end (and a new launch)", Drop::kApplicationEnds},
    {"a cancel of each", Drop::kCancelled},
    {"the end of the sign-in they were made under", Drop::kSignInEnds},
};

class DroppedCalls : public RequestTest {
 protected:
  void drop(Drop how, const std::vector<RequestTicket>& tickets) {
    switch (how) {
      case Drop::kApplicationEnds:
        NetWorkSharedInstance::endAll();
        NetWorkSharedInstance::startAll();
        break;
      case Drop::kCancelled:
        for (auto ticket : tickets) layer().cancel(ticket);
        break;
      case Drop::kSignInEnds:
        session().setAlreadyLanded(false);
        break;
    }
  }
};

// Four requests, as many as transfer at once, are held before the server
// and then let go of: four new ones all reach the server while the first
// four are still held there, rather than waiting behind transfers nobody
// wants any more; and no answer of the first four is handed to anyone.
TEST_F(DroppedCalls, RequestsLetGoOfGiveUpTheirPlacesOnTheLine) {
  const std::vector<std::string> codes = {"5065", "5091", "5092", "5093"};
  for (const auto& c : kDrops) {
    SCOPED_TRACE(c.name);
    testsupport::HoldingFront front(sim->baseUrl());
    platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
    // A held transfer would otherwise give up its place by timing out.
    platform::Settings::shared().set(platform::setting::kRequestTimeout, "600");
    authenticate();
    signIn("agent01", "1024", "123456");
    const auto allHeld = [&] {
      for (const auto& code : codes)
        if (!front.requestHeld(code)) return false;
      return true;
    };
    int handedToFirst = 0;
    std::vector<RequestTicket> tickets;
    for (const auto& code : codes) {
      front.holdRequest(code);
      tickets.push_back(layer().networkWithRequestUrlStr(
          mainRequestUrl(), code, true, true, nullptr,
          [&](const nlohmann::json&, bool) { ++handedToFirst; },
          [&](const std::string&, bool) { ++handedToFirst; }));
    }
    ASSERT_TRUE(waitFor(allHeld));
    drop(c.drop, tickets);
    EXPECT_EQ(layer().pendingRequestCount(), 0u);
    // The next four are held at the front as well: all there at once.
    int handedToNext = 0;
    for (const auto& code : codes) {
      front.holdRequest(code);
      layer().networkWithRequestUrlStr(
          mainRequestUrl(), code, false, false, nullptr,
          [&](const nlohmann::json&, bool) { ++handedToNext; },
          [&](const std::string&, bool) { ++handedToNext; });
    }
    EXPECT_TRUE(waitFor(allHeld, 20)) << "the next requests waited behind those let go of";
    for (const auto& code : codes) front.openRequest(code);
    EXPECT_TRUE(waitFor([&] { return handedToNext == 4; }));
    platform::RunLoop::main().runFor(0.5);
    EXPECT_EQ(handedToFirst, 0) << "an answer of a request let go of was handed over";
    ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }));
  }
}

// A request that cannot be enciphered, made on a thread of its own, has
// its failure still on its way to the main thread when it is let go of:
// it is dropped without a word, and its failure reaches nobody.
TEST_F(DroppedCalls, ARequestFailedUnsentIsLetGoOfQuietly) {
  for (const auto& c : kDrops) {
    SCOPED_TRACE(c.name);
    authenticate();
    signIn("agent01", "1024", "123456");
    const std::string key = session().key();
    session().setKey("short");
    int handed = 0;
    RequestTicket ticket = 0;
    std::thread maker([&] {
      ticket = layer().networkWithRequestUrlStr(
          mainRequestUrl(), "5065", true, true, nullptr,
          [&](const nlohmann::json&, bool) { ++handed; },
          [&](const std::string&, bool) { ++handed; }, [&] { ++handed; });
    });
    maker.join();
    ASSERT_NE(ticket, 0u);
    EXPECT_EQ(layer().pendingRequestCount(), 1u) << "its failure is on its way";
    drop(c.drop, {ticket});
    EXPECT_EQ(layer().pendingRequestCount(), 0u);
    platform::RunLoop::main().runFor(0.5);
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(receivedCodes().empty());
    session().setKey(key);
  }
}

// A cancel drops the request its ticket names and no other, the layer's
// very first request as well; a ticket already handled is ignored.
TEST_F(DroppedCalls, ACancelDropsJustTheRequestItNames) {
  platform::AnswerGate held([](const platform::HttpRequest&) { return true; });
  std::vector<std::string> handed;
  const auto authenticateAs = [&](const std::string& name) {
    return layer().networkWithRequestUrlStr(
        mainRequestUrl(), "0000", false, false, {{"factoryOwner", "apple"}, {"clientType", "03"}},
        [&handed, name](const nlohmann::json&, bool) { handed.push_back(name); },
        [&handed, name](const std::string&, bool) { handed.push_back(name + " failed"); });
  };
  const RequestTicket first = authenticateAs("first");
  const RequestTicket second = authenticateAs("second");
  ASSERT_TRUE(waitFor([&] { return held.holding() == 2; }));
  layer().cancel(first);
  held.open();
  ASSERT_TRUE(waitFor([&] { return !handed.empty(); }));
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(handed, std::vector<std::string>{"second"});
  // Answered already: cancelling it changes nothing, and the next request
  // goes out and is answered as before.
  layer().cancel(second);
  authenticateAs("third");
  ASSERT_TRUE(waitFor([&] { return handed.size() == 2; }));
  EXPECT_EQ(handed.back(), "third");
}

// The first caller of a process, before anything has made the layer, gets
// one, the same on every call; and an application that ends before it ever
// made a request ends quietly, its next launch sending as before. Each in
// a process of its own, where nothing made the layer before.
TEST(FreshProcess, TheFirstCallerFindsTheLayer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto first = NetWorkSharedInstance::shared();
        _exit(first && first == NetWorkSharedInstance::shared() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << "no layer, or another one on each call";
  EXPECT_EXIT(
      {
        NetWorkSharedInstance::endAll();
        NetWorkSharedInstance::startAll();
        _exit(NetWorkSharedInstance::shared()->hasEnded() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "an end before the first request did not end quietly";
}

}  // namespace
}  // namespace requesttest
