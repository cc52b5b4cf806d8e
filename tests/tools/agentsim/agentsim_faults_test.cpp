// agentsim's fault switches, as the HTTP client and codec see them.
#include <gtest/gtest.h>
#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include "sim_exchange.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

using platform::HttpError;

const nlohmann::json kFaultsDevice = {{"factoryOwner", "apple"}, {"deviceNo", "D-0002"}};

// Signs in before a test sets its first fault, so the faults meet only the requests the test sends
// itself.
class AgentSimFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = testenv::AgentSim::start();
    ASSERT_TRUE(sim_);
    auto session = authenticate(sim_->mainUrl(), kFaultsDevice);
    ASSERT_TRUE(session.has_value());
    session_ = *session;
    ASSERT_EQ(signIn(sim_->mainUrl(), session_, "agent01", "123456"), 200);
  }

  // Sends one and the same valid request each time, so any difference in the outcome comes from
  // the fault set before it or from the options, such as a short time-out.
  Exchange unread(const ExchangeOptions& options = {}, const std::string& code = "5065") {
    return exchange(sim_->mainUrl(), code, {{"userId", "1024"}, {"password", "123456"}}, session_,
                    options);
  }

  std::unique_ptr<testenv::AgentSim> sim_;
  Session session_;
};

// Each new fault for "5065" takes the place of the one before, so nothing is cleared between the
// steps. Without "times" a fault stays until it is replaced or cleared.
TEST_F(AgentSimFaults, AnswerFaults) {
  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "5065"}, {"fault", "refuse"}, {"message", "暂停服务"}}));
  auto refused = unread();
  ASSERT_TRUE(refused.answer.has_value());
  EXPECT_EQ((*refused.answer)["code"], 201);
  EXPECT_EQ((*refused.answer)["message"], "暂停服务");

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "code"}, {"code", 503}}));
  EXPECT_EQ((*unread().answer)["code"], 503);

  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "5065"}, {"fault", "nobody"}, {"message", "维护中"}}));
  auto noBody = unread();
  // The envelope is readable but has no body: the message is in the header, where a refused digest
  // has it too.
  ASSERT_TRUE(noBody.envelope.has_value());
  EXPECT_FALSE(noBody.envelope->contains("body"));
  EXPECT_EQ((*noBody.envelope)["header"]["message"], "维护中");

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "html"}}));
  auto html = unread();
  ASSERT_TRUE(html.request->isFinished());
  EXPECT_FALSE(html.envelope.has_value()) << "an HTML page is not JSON";

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "garbage"}}));
  auto garbage = unread();
  // Here the failure lies one layer deeper than with "html": the envelope parses and has a result,
  // but the result does not decode.
  ASSERT_TRUE(garbage.envelope.has_value());
  EXPECT_TRUE((*garbage.envelope)["body"].contains("result"));
  EXPECT_FALSE(garbage.answer.has_value());

  ASSERT_TRUE(sim_->clearFaults());
  EXPECT_EQ((*unread().answer)["code"], 200);
}

TEST_F(AgentSimFaults, StallOutlastsTheClientsTimeOutAndDropFailsTheTransport) {
  // The stall lasts ten times as long as the client's 0.3 seconds, so a slow machine does not turn
  // it into an answer in time.
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "stall"}, {"seconds", 3}}));
  auto stalled = unread({.timeout = 0.3});
  ASSERT_TRUE(stalled.ended);
  EXPECT_EQ(stalled.request->error(), HttpError::kTimedOut);

  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "drop"}}));
  auto dropped = unread();
  ASSERT_TRUE(dropped.ended);
  EXPECT_EQ(dropped.request->error(), HttpError::kConnection);
}

TEST_F(AgentSimFaults, CountedFaultsAndTheWildcard) {
  // The wildcard covers the code asked for, and "times" 1 lets the first request use it up: the
  // first gets 500 and the next 200.
  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "*"}, {"fault", "code"}, {"code", 500}, {"times", 1}}));
  EXPECT_EQ((*unread().answer)["code"], 500);
  EXPECT_EQ((*unread().answer)["code"], 200);
  // An unknown kind and a missing service code are both turned down, which setFault() reports as
  // false.
  EXPECT_FALSE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "explode"}}));
  EXPECT_FALSE(sim_->setFault({{"fault", "html"}}));
}

// Each kind of fault as the client sees it, with the server's own words
// where the switch gives none; a code no service answers is refused by
// name.
TEST_F(AgentSimFaults, EachKindIsWhatTheClientSeesInTheServersOwnWords) {
  // Letters no compression shortens much: an answer that goes out past a
  // mebibyte.
  std::string letters(2 << 20, 'a');
  // The fixed seed gives the same letters on every run, so the size of the answer does not vary.
  std::mt19937 random(94);
  // With 64 equally likely letters, each byte carries 6 bits of information, so compression cannot
  // get much below three quarters: 2 MiB stay at about 1.5 MiB, above the 1 MiB checked later.
  for (char& c : letters)
    c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[random() % 64];
  const nlohmann::json large = {{"code", 200}, {"letters", letters}};
  // One fault and what the client must see of it. The fault leaves out serviceCode and times,
  // which the loop fills in. An ASSERT that fails within check leaves only that function, and the
  // loop goes on.
  struct Case {
    nlohmann::json fault;
    std::function<void(const Exchange&)> check;
    ExchangeOptions options = {};
    std::string code = "5065";   // asked, and the fault switched under it
    std::string faultCode = "";  // when the switch names it otherwise
  };
  // A list scripted for the test, made as it is sent.
  ASSERT_TRUE(
      sim_->setList({{"serviceCode", "9005"}, {"pageSize", 5}, {"rows", {{{"id", "甲"}}}}}));
  const Case cases[] = {
      {{{"fault", "refuse"}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.answer.has_value());
         EXPECT_EQ((*x.answer)["code"], 201);
         EXPECT_EQ((*x.answer)["message"], "模拟的业务拒绝");
       }},
      {{{"fault", "code"}, {"code", 503}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.answer.has_value());
         EXPECT_EQ((*x.answer)["code"], 503);
         // The switch gave a code but no message, so this is the server's default for it; "refuse"
         // and "nobody" each have another.
         EXPECT_EQ((*x.answer)["message"], "系统异常");
       }},
      {{{"fault", "nobody"}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.envelope.has_value());
         EXPECT_FALSE(x.envelope->contains("body"));
         EXPECT_EQ((*x.envelope)["header"]["message"], "系统繁忙,请稍候再试");
       }},
      {{{"fault", "html"}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.request->isFinished());
         // The page comes with status 500, yet the request counts as finished: an HTTP error
         // status is not a transport error.
         EXPECT_EQ(x.request->response().status, 500);
         EXPECT_EQ(x.request->response().contentType(), "text/html; charset=utf-8");
       }},
      {{{"fault", "answer"}, {"answer", {{"code", 200}, {"given", "as set"}}}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.answer.has_value());
         EXPECT_EQ(*x.answer, nlohmann::json({{"code", 200}, {"given", "as set"}}));
       }},
      {{{"fault", "answer"}, {"answer", large}},
       [&](const Exchange& x) {
         ASSERT_TRUE(x.answer.has_value());
         // Measured on the body as received, to prove that the answer really was long on the wire
         // and not only after decoding.
         EXPECT_GT(x.request->response().body.size(), size_t{1} << 20);
         // Compared inside EXPECT_TRUE so that a failure does not print two values of 2 MiB each.
         EXPECT_TRUE(*x.answer == large) << "a long answer comes whole";
       }},
      {{{"fault", "trickle"}, {"seconds", 0}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.answer.has_value()) << "a trickled answer comes whole";
         EXPECT_EQ((*x.answer)["code"], 200);
       }},
      // A byte at a time, each after a pause longer than the client waits
      // for a byte.
      {{{"fault", "trickle"}, {"seconds", 0.3}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.ended);
         EXPECT_EQ(x.request->error(), platform::HttpError::kTimedOut);
       },
       {.timeout = 0.15}},
      {{{"fault", "trickle"}, {"seconds", 0.3}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.ended);
         EXPECT_EQ(x.request->error(), platform::HttpError::kTimedOut) << "a scripted list too";
       },
       {.timeout = 0.15},
       "9005"},
      // Served, and then its answer lost: the connection closes after the
      // head.
      {{{"fault", "drop"}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.ended);
         // The client sees the same error as for a plain "drop"; the difference is that the server
         // has handled the request by then.
         EXPECT_EQ(x.request->error(), platform::HttpError::kConnection);
       },
       {},
       "5065",
       "5065:lost"},
      {{{"fault", "endless"}},
       [](const Exchange& x) {
         ASSERT_TRUE(x.ended);
         // The body never ends by itself, so it is the client's own size limit that stops the
         // request.
         EXPECT_TRUE(x.request->isTooLarge()) << x.request->errorMessage();
       }},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters because one of the faults holds the 2 MiB of letters.
    SCOPED_TRACE(c.fault.dump().substr(0, 80));
    nlohmann::json fault = c.fault;
    // The switch may name the fault differently from the code asked for: "5065:lost" is set while
    // "5065" is requested.
    fault["serviceCode"] = c.faultCode.empty() ? c.code : c.faultCode;
    fault["times"] = 1;
    ASSERT_TRUE(sim_->setFault(fault));
    c.check(unread(c.options, c.code));
    // The second request uses the default options, without the short time-out, and must succeed.
    // This shows that the fault is used up and that the session outlived it.
    auto spent = unread({}, c.code);
    ASSERT_TRUE(spent.answer.has_value());
    EXPECT_EQ((*spent.answer)["code"], 200) << "the fault is spent";
    const auto& headers = spent.request->response().headers;
    // Header names are compared without regard to case, so a second Content-Type in another
    // spelling would be counted as well.
    EXPECT_EQ(std::count_if(
                  headers.begin(), headers.end(),
                  [](const auto& h) { return strcasecmp(h.first.c_str(), "Content-Type") == 0; }),
              1)
        << "one body, of one type";
  }
  auto unknown = exchange(sim_->mainUrl(), "9999", nlohmann::json::object(), session_);
  ASSERT_TRUE(unknown.answer.has_value());
  EXPECT_EQ((*unknown.answer)["message"], "暂不支持的服务代码9999");
}

// The switch says what it holds: a fault set is listed, "none" clears that
// code's alone, and a request without a code or with an unknown kind is
// refused with why. The log of requests empties when asked.
TEST_F(AgentSimFaults, TheSwitchHoldsWhatItWasToldAndRefusesWhatItCannotHold) {
  // Talks to the switch directly, because the status and the exact body of its replies are checked
  // here, which the result of setFault() does not show.
  httplib::Client client("127.0.0.1", sim_->port());
  auto post = [&](const nlohmann::json& body) {
    return client.Post("/_sim/fault", body.dump(), "application/json");
  };
  auto listed = [&] {
    auto res = client.Get("/_sim/faults");
    // Parsing does not throw. Text that is not JSON gives a discarded value and a missing answer
    // gives null, and neither equals the empty object expected at the end.
    return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
  };
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5065"}, {"fault", "code"}, {"code", 503}}));
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "5001"}, {"fault", "refuse"}}));
  auto both = listed();
  EXPECT_TRUE(both.contains("5065") && both.contains("5001")) << both;

  auto none = post({{"serviceCode", "5065"}, {"fault", "none"}});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->status, 200);
  EXPECT_EQ(none->body, R"({"ok":true})");
  // Kept as the reference state: after the refused switches, the list must still be equal to it.
  auto left = listed();
  EXPECT_FALSE(left.contains("5065")) << left;
  EXPECT_TRUE(left.contains("5001")) << "another code's fault stays";
  EXPECT_EQ((*unread().answer)["code"], 200);

  struct Refused {
    nlohmann::json body;
    const char* error;
  };
  const Refused refusals[] = {
      {{{"fault", "html"}}, R"({"ok":false,"error":"serviceCode missing"})"},
      {{{"serviceCode", "5065"}, {"fault", "explode"}}, R"({"ok":false,"error":"unknown fault"})"},
  };
  for (const Refused& r : refusals) {
    auto res = post(r.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body, r.error);
  }
  EXPECT_EQ(listed(), left) << "a refused switch changes nothing";

  // Every fault, and the log of requests, cleared at once.
  ASSERT_TRUE(sim_->requests().is_array());
  // The log is not empty because of the requests from SetUp and unread(), so finding it empty
  // below proves that the DELETE worked.
  EXPECT_FALSE(sim_->requests().empty());
  for (const char* path : {"/_sim/fault", "/_sim/requests"}) {
    auto cleared = client.Delete(path);
    ASSERT_TRUE(cleared) << path;
    EXPECT_EQ(cleared->status, 200) << path;
    EXPECT_EQ(cleared->body, R"({"ok":true})") << path;
  }
  EXPECT_EQ(listed(), nlohmann::json::object());
  EXPECT_TRUE(sim_->requests().empty());
}

TEST(AgentSimFaultSwitches, CommandLineAndEnvironment) {
  // Set before the start because the new process takes its environment from this one, and removed
  // right after it so that processes started by later tests do not inherit the fault.
  setenv("AGENTSIM_FAULTS", "5001=refuse:停用", 1);
  auto sim = testenv::AgentSim::start({"--fault", "5065=code:503"});
  unsetenv("AGENTSIM_FAULTS");
  ASSERT_TRUE(sim);
  // Neither fault names "0000", so a session can be had in the normal way.
  auto auth = exchange(sim->mainUrl(), "0000", kFaultsDevice);
  ASSERT_TRUE(auth.answer.has_value());
  const Session session{(*auth.answer)["appToken"], (*auth.answer)["key"]};
  auto signIn =
      exchange(sim->mainUrl(), "5001", {{"userName", "agent01"}, {"password", "123456"}}, session);
  // This fault came from the environment and the 503 below from the command line, so the two
  // sources add up and neither replaces the other.
  EXPECT_EQ((*signIn.answer)["code"], 201);
  EXPECT_EQ((*signIn.answer)["message"], "停用");
  auto unread =
      exchange(sim->mainUrl(), "5065", {{"userId", "1024"}, {"password", "123456"}}, session);
  // The sign-in was refused, yet "5065" still answers with its fault: the switched code does not
  // depend on a signed-in agent.
  EXPECT_EQ((*unread.answer)["code"], 503);
}

}  // namespace
}  // namespace simtest
