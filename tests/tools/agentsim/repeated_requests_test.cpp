// Requests answered once, on the server's own clock: what makes two asks the
// same repeat, which first answers are kept and for how long, which kept
// answer goes to make room, and how a repeat waits for a first still being
// served.
#include "repeated_requests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/foundation/test_gate.h"
#include "sim_clock.h"
#include "support/wait_for.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace repeated_requests_test {

constexpr double kStart = 1804708800;  // 2027-03-10 12:00 UTC
const char* const kBusy = "系统繁忙,请稍候再试";

ServiceCall asked(nlohmann::json body, int64_t agent = 7, const std::string& token = "T1",
                  const std::string& code = "5018") {
  ServiceCall call;
  call.serviceCode = code;
  call.appToken = token;
  call.body = std::move(body);
  call.boundAgentId = agent;
  return call;
}

class AnsweredRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setSimClock(kStart)); }

  // The answer to the call; a first served answers `answer` with its serving
  // count as "n".
  nlohmann::json ask(AnsweredRequests& requests, const ServiceCall& call,
                     Repeat repeat = Repeat::kFirstAnswerForAWhile,
                     nlohmann::json answer = {{"code", 200}}) {
    return requests.answer(repeat, call, [&] {
      answer["n"] = ++served_;
      return answer;
    });
  }
  // Whether asking `call` again serves it afresh.
  bool servedAgain(AnsweredRequests& requests, const ServiceCall& call,
                   Repeat repeat = Repeat::kFirstAnswerForAWhile) {
    const int before = served_;
    ask(requests, call, repeat);
    return served_ > before;
  }

  int served_ = 0;
};

// A repeat is known by its code, its agent (or its token before a sign-in)
// and its body read as the services read it: keys in any order, blanks
// around texts, numbers and true or false as their texts.
TEST_F(AnsweredRequestsTest, WhatMakesTwoAsksOneRepeat) {
  struct Case {
    const char* name;
    ServiceCall first;
    ServiceCall second;
    bool oneRepeat;
  };
  const Case cases[] = {
      {"keys in another order", asked({{"a", "1"}, {"b", "2"}}), asked({{"b", "2"}, {"a", "1"}}),
       true},
      {"blanks around a text", asked({{"a", "x"}}), asked({{"a", " x\t"}}), true},
      {"a number for its text", asked({{"a", 12}}), asked({{"a", "12"}}), true},
      {"true for its text", asked({{"a", true}}), asked({{"a", "true"}}), true},
      {"null is no text", asked({{"a", nullptr}}), asked({{"a", "null"}}), false},
      {"another value", asked({{"a", "1"}}), asked({{"a", "2"}}), false},
      {"another code", asked({{"a", "1"}}), asked({{"a", "1"}}, 7, "T1", "5032"), false},
      {"another agent", asked({{"a", "1"}}), asked({{"a", "1"}}, 8), false},
      {"the agent on another token", asked({{"a", "1"}}), asked({{"a", "1"}}, 7, "T2"), true},
      {"agent 1 on another token", asked({{"a", "1"}}, 1), asked({{"a", "1"}}, 1, "T2"), true},
      {"another token before a sign-in", asked({{"a", "1"}}, 0), asked({{"a", "1"}}, 0, "T2"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweredRequests requests;
    const nlohmann::json first = ask(requests, c.first);
    const nlohmann::json second = ask(requests, c.second);
    EXPECT_EQ(second == first, c.oneRepeat) << second.dump();
  }
}

// Only an accepted first answer (code 200, as a number or a text) is kept;
// a refusal changed nothing, and a code served each time is never kept.
TEST_F(AnsweredRequestsTest, OnlyAnAcceptedFirstAnswerIsKept) {
  struct Case {
    nlohmann::json answer;
    Repeat repeat;
    bool kept;
  };
  const Case cases[] = {
      {{{"code", 200}}, Repeat::kFirstAnswerForAWhile, true},
      {{{"code", "200"}}, Repeat::kFirstAnswerForAWhile, true},
      {{{"code", 201}}, Repeat::kFirstAnswerForAWhile, false},
      {{{"code", "201"}}, Repeat::kFirstAnswerForAWhile, false},
      {{{"message", "no code"}}, Repeat::kFirstAnswerForAWhile, false},
      {{{"code", 200}}, Repeat::kServedEachTime, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    AnsweredRequests requests;
    const ServiceCall call = asked({{"a", "1"}});
    const nlohmann::json first = ask(requests, call, c.repeat, c.answer);
    EXPECT_EQ(ask(requests, call, c.repeat, c.answer) == first, c.kept);
  }
}

// An addition's first answer is kept five minutes to the second, a
// hand-out's as long as a token lives; a second later the ask is served
// afresh.
TEST_F(AnsweredRequestsTest, AFirstAnswerIsKeptForItsWindow) {
  struct Case {
    Repeat repeat;
    int64_t seconds;
  };
  for (const Case& c : {Case{Repeat::kFirstAnswerForAWhile, kRepeatWindowSeconds},
                        Case{Repeat::kFirstAnswerWhileTokenLives, 8 * 3600}}) {
    SCOPED_TRACE(c.seconds);
    ASSERT_TRUE(setSimClock(kStart));
    AnsweredRequests requests;
    const ServiceCall call = asked({{"a", "1"}});
    ask(requests, call, c.repeat);
    advanceSimClock(static_cast<double>(c.seconds));
    EXPECT_FALSE(servedAgain(requests, call, c.repeat)) << "kept to the second";
    advanceSimClock(1);
    // The kept answer's time is its serving, so one more second forgets it.
    EXPECT_TRUE(servedAgain(requests, call, c.repeat)) << "a second later";
  }
}

// Something else the agent changes forgets only what that agent set or
// undid before: another agent's settings, and the agent's own additions and
// hand-outs, keep their first answers.
TEST_F(AnsweredRequestsTest, AnotherChangeForgetsOnlyTheAgentsSettings) {
  struct Case {
    const char* name;
    Repeat repeat;
    int64_t changer;  // the agent who then changes something else
    bool kept;
  };
  const Case cases[] = {
      {"the agent's setting", Repeat::kFirstAnswerUntilTheNextChange, 7, false},
      {"another agent's setting", Repeat::kFirstAnswerUntilTheNextChange, 8, true},
      {"the agent's addition", Repeat::kFirstAnswerForAWhile, 7, true},
      {"the agent's hand-out", Repeat::kFirstAnswerWhileTokenLives, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweredRequests requests;
    const ServiceCall call = asked({{"a", "1"}});
    ask(requests, call, c.repeat);
    ask(requests, asked({{"b", "1"}}, c.changer), Repeat::kFirstAnswerUntilTheNextChange);
    EXPECT_EQ(servedAgain(requests, call, c.repeat), !c.kept);
  }
}

// When the kept answers are at their most, the one answered longest ago goes
// to make room; the others stay.
TEST_F(AnsweredRequestsTest, TheOldestAnswerGoesToMakeRoom) {
  AnsweredRequests requests(3);
  const ServiceCall a = asked({{"a", "1"}}), b = asked({{"a", "2"}}), c = asked({{"a", "3"}}),
                    d = asked({{"a", "4"}});
  for (const ServiceCall& call : {a, b, c, d}) {
    ask(requests, call);
    advanceSimClock(1);
  }
  EXPECT_FALSE(servedAgain(requests, d));
  EXPECT_FALSE(servedAgain(requests, c));
  EXPECT_FALSE(servedAgain(requests, b));
  EXPECT_TRUE(servedAgain(requests, a)) << "the oldest went";
}

// The answer of a request sent on another thread. One still waiting after
// ten seconds fails the test, and a minute more on the server's clock ends
// every repeat's wait, so that a fault never hangs the suite.
nlohmann::json answerOf(std::future<nlohmann::json>& asked) {
  if (asked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "a request still waits for its answer after 10 s";
    advanceSimClock(61);
  }
  return asked.get();
}

// A first held while it is served, let go when the test asks for its answer
// (at the latest when it ends).
class HeldFirst {
 public:
  HeldFirst(AnsweredRequests& requests, const ServiceCall& call, nlohmann::json firstAnswer,
            int& served) {
    std::shared_future<void> go = release_.get_future().share();
    auto isServed = started_.get_future();
    answer_ = std::async(std::launch::async, [&requests, call, firstAnswer, &served, go, this] {
      return requests.answer(Repeat::kFirstAnswerForAWhile, call, [&] {
        ++served;
        started_.set_value();
        go.wait();
        return firstAnswer;
      });
    });
    if (isServed.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      ADD_FAILURE() << "the first was not served within 10 s";
  }
  ~HeldFirst() {
    if (answer_.valid()) answer();
  }
  nlohmann::json answer() {
    if (!released_) release_.set_value();
    released_ = true;
    return answerOf(answer_);
  }

 private:
  std::promise<void> started_, release_;
  bool released_ = false;
  std::future<nlohmann::json> answer_;
};

// A request still being served is never what goes to make room, even when
// every kept request is one: the new one is served, and a repeat of the held
// one gets its answer.
TEST_F(AnsweredRequestsTest, ARequestStillBeingServedIsNeverForgotten) {
  for (size_t most : {size_t{1}, size_t{2}}) {
    SCOPED_TRACE(most);
    AnsweredRequests requests(most);
    const ServiceCall held = asked({{"held", "1"}});
    int heldServed = 0;
    HeldFirst first(requests, held, {{"code", 200}, {"first", true}}, heldServed);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(servedAgain(requests, asked({{"other", i}})));
      advanceSimClock(1);
    }
    auto repeat = std::async(std::launch::async, [&] { return ask(requests, held); });
    const nlohmann::json firstAnswer = first.answer();
    EXPECT_EQ(answerOf(repeat), firstAnswer);
    EXPECT_EQ(heldServed, 1);
  }
}

// A repeat sent while the first is served waits for its answer a minute at
// most, on the server's clock, and is then answered busy; the first goes on
// and is kept.
TEST_F(AnsweredRequestsTest, ARepeatWaitsAMinuteForTheFirstAnswer) {
  AnsweredRequests requests;
  const ServiceCall call = asked({{"a", "1"}});
  int served = 0;
  // Made before the first, so that a test cut short lets the first go before
  // it waits for the repeat.
  std::future<nlohmann::json> repeat;
  HeldFirst first(requests, call, {{"code", 200}, {"first", true}}, served);
  {
    platform::TestGate waits(kRepeatWaitGate);
    repeat = std::async(std::launch::async, [&] { return ask(requests, call); });
    ASSERT_TRUE(testsupport::waitFor([&] { return waits.waiting() == 1; }, 10));
  }
  advanceSimClock(59);
  EXPECT_EQ(repeat.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "waits while the minute lasts";
  advanceSimClock(1);
  const bool answeredInTime =
      repeat.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  const nlohmann::json firstAnswer = first.answer();
  EXPECT_TRUE(answeredInTime);
  EXPECT_EQ(answerOf(repeat), nlohmann::json({{"code", 201}, {"message", kBusy}}));
  EXPECT_EQ(ask(requests, call), firstAnswer) << "the first's answer is kept";
  EXPECT_EQ(served, 1);
}

// Repeats that waited for a first that was refused act once between them:
// one is served, the other gets its answer.
TEST_F(AnsweredRequestsTest, RepeatsOfARefusedFirstActOnce) {
  AnsweredRequests requests;
  const ServiceCall call = asked({{"a", "1"}});
  std::future<nlohmann::json> repeats[2];
  HeldFirst first(requests, call, {{"code", 201}, {"message", "refused"}}, served_);
  {
    platform::TestGate waits(kRepeatWaitGate);
    for (auto& repeat : repeats)
      repeat = std::async(std::launch::async, [&] { return ask(requests, call); });
    ASSERT_TRUE(testsupport::waitFor([&] { return waits.waiting() == 2; }, 10));
  }
  EXPECT_EQ(first.answer().value("code", 0), 201);
  const nlohmann::json one = answerOf(repeats[0]);
  EXPECT_EQ(one.value("code", 0), 200);
  EXPECT_EQ(answerOf(repeats[1]), one);
  EXPECT_EQ(served_, 2) << "the refused first and one repeat";
}

}  // namespace repeated_requests_test
}  // namespace agentsim
