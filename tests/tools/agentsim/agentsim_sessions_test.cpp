// agentsim's sessions: which codes need an issued app token, how tokens
// expire on the server's own clock, what a sign-out ends, and what the
// request log keeps of a push token.
#include <gtest/gtest.h>

#include "sim_exchange.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

constexpr const char* kAuthenticateAgainText = "程序认证失败,请重新认证";
constexpr const char* kSignInAgainText = "用户未登录或密码错误,请重新登录";

const nlohmann::json kSessionsDevice = {{"factoryOwner", "apple"}, {"deviceNo", "D-SESSIONS"}};
const nlohmann::json kAgent01Body = {{"userId", "1024"}, {"password", "123456"}};

// The header's message of an answer refused before its body was read ("" when
// the answer has a body).
std::string refusalOf(const Exchange& x) {
  if (!x.envelope || x.envelope->contains("body")) return "";
  return (*x.envelope)["header"].value("message", "");
}

class AgentSimSessions : public ::testing::Test {
 protected:
  void start(const std::vector<std::string>& args = {}) {
    sim_ = testenv::AgentSim::start(args);
    ASSERT_TRUE(sim_) << "agentsim did not start";
  }
  Session authenticated() {
    auto session = authenticate(sim_->mainUrl(), kSessionsDevice);
    EXPECT_TRUE(session.has_value());
    return session.value_or(Session{});
  }
  Exchange ask(const std::string& code, const Session& session,
               nlohmann::json body = kAgent01Body) {
    return exchange(sim_->mainUrl(), code, body, session);
  }
  int64_t answerCode(const std::string& code, const Session& session) {
    auto x = ask(code, session);
    return x.answer ? (*x.answer).value("code", -1) : -1;
  }

  std::unique_ptr<testenv::AgentSim> sim_;
};

TEST_F(AgentSimSessions, OnlyTheAuthenticationTravelsWithoutAToken) {
  start();
  // The fixed key with an empty token: refused for every code that speaks
  // for an agent, before anything is decoded or answered.
  for (const char* code : {"5001", "5074", "5081", "5090", "5095", "5065", "9998"}) {
    SCOPED_TRACE(code);
    auto x = ask(code, Session{});
    EXPECT_EQ(refusalOf(x), kAuthenticateAgainText);
    EXPECT_FALSE(x.answer.has_value());
  }
  // The authentication itself, and the same codes with the issued token.
  const Session session = authenticated();
  ASSERT_FALSE(session.appToken.empty());
  for (const char* code : {"5074", "5081", "5090", "5095", "5065"}) {
    SCOPED_TRACE(code);
    auto x = ask(code, session);
    EXPECT_EQ(refusalOf(x), "");
    EXPECT_TRUE(x.answer.has_value()) << "answered under the session key";
  }
  // A token the server never issued, with the fixed key, is no better.
  EXPECT_EQ(refusalOf(ask("5074", Session{"0123456789abcdef", ""})), kAuthenticateAgainText);
}

TEST_F(AgentSimSessions, ATokenExpiresAfterItsIdleTimeOnTheServersClock) {
  start({"--token-idle-seconds", "600"});
  const Session idle = authenticated();
  const Session busy = authenticated();
  ASSERT_EQ(answerCode("5065", idle), 200);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sim_->advanceClock(400));
    EXPECT_EQ(answerCode("5065", busy), 200) << "used every 400 s, never idle for 600";
  }
  EXPECT_EQ(refusalOf(ask("5065", idle)), kAuthenticateAgainText);
  // Expired for good, and a new authentication works at once.
  EXPECT_EQ(refusalOf(ask("5065", idle)), kAuthenticateAgainText);
  EXPECT_EQ(answerCode("5065", authenticated()), 200);
}

TEST_F(AgentSimSessions, UnusedTokensGoWhenTheirTimeIsUp) {
  start({"--unused-token-seconds", "60"});
  const Session unused = authenticated();
  const Session used = authenticated();
  ASSERT_EQ(answerCode("5065", used), 200);
  ASSERT_TRUE(sim_->advanceClock(61));
  authenticated();  // issuing drops the tokens never used
  EXPECT_EQ(refusalOf(ask("5065", unused)), kAuthenticateAgainText);
  EXPECT_EQ(answerCode("5065", used), 200);
}

TEST_F(AgentSimSessions, ASignOutEndsTheAgentsSessionUntilTheNextSignIn) {
  start();
  const Session session = authenticated();
  auto signIn = [&] {
    auto x = exchange(sim_->mainUrl(), "5001",
                      {{"userName", "agent01"}, {"password", "123456"}, {"deviceKey", session.key}},
                      session);
    return x.answer ? (*x.answer).value("code", -1) : -1;
  };
  ASSERT_EQ(signIn(), 200);
  ASSERT_EQ(answerCode("5091", session), 200);
  nlohmann::json out = kAgent01Body;
  out["deviceKey"] = session.key;
  ASSERT_EQ((*ask("5023", session, out).answer)["code"], 200);

  for (const char* code : {"5091", "5065", "5074", "5023"}) {
    SCOPED_TRACE(code);
    auto x = ask(code, session);
    ASSERT_TRUE(x.answer.has_value());
    EXPECT_EQ((*x.answer)["code"], 201);
    EXPECT_EQ((*x.answer)["message"], kSignInAgainText);
  }
  // Another device's session goes on; this one comes back with a sign-in.
  EXPECT_EQ(answerCode("5091", authenticated()), 200);
  ASSERT_EQ(signIn(), 200);
  EXPECT_EQ(answerCode("5091", session), 200);
}

TEST_F(AgentSimSessions, ThePushTokenNeverShowsInTheRequestLog) {
  start();
  const Session session = authenticated();
  const std::string pushToken = "8f2c7d41e9b0a6355c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f6a7b8c9d0e1f2a3b";
  ASSERT_EQ((*ask("9998", session, {{"deviceToken2", pushToken}}).answer)["code"], 200);
  ASSERT_EQ(
      (*ask("5065", session,
            {{"userId", "1024"}, {"password", "123456"}, {"nested", {{"deviceToken", pushToken}}}})
            .answer)["code"],
      200);
  const auto log = sim_->requests();
  ASSERT_TRUE(log.is_array());
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.dump().find(pushToken.substr(0, 16)), std::string::npos) << log.dump();
  EXPECT_TRUE(log[1]["body"].contains("deviceToken2")) << "masked, not dropped";
}

}  // namespace
}  // namespace simtest
