// agentsim's sessions: which codes need an issued app token, how tokens
// expire on the server's own clock, what a sign-out ends, and what the
// request log keeps of a push token.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <string>
#include <vector>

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
  // Signs the session in as the agent; the answer's code.
  int64_t signIn(const Session& session, const char* userName = "agent01",
                 const char* password = "123456") {
    return simtest::signIn(sim_->mainUrl(), session, userName, password);
  }
  // A new token that agent01 signed in with.
  Session signedIn() {
    const Session session = authenticated();
    EXPECT_EQ(signIn(session), 200);
    return session;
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
  const Session idle = signedIn();
  const Session busy = signedIn();
  ASSERT_EQ(answerCode("5065", idle), 200);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sim_->advanceClock(400));
    EXPECT_EQ(answerCode("5065", busy), 200) << "used every 400 s, never idle for 600";
  }
  EXPECT_EQ(refusalOf(ask("5065", idle)), kAuthenticateAgainText);
  // Expired for good, and a new authentication works at once.
  EXPECT_EQ(refusalOf(ask("5065", idle)), kAuthenticateAgainText);
  EXPECT_EQ(answerCode("5065", signedIn()), 200);
}

// However often it is used, a token ends 8 hours after it was issued: used
// every 7,000 s (never idle for the 7,200 s that would end it), it works at
// 28,000 s and no longer at 29,000 s.
TEST_F(AgentSimSessions, ATokenEndsAtItsLifetimeHoweverOftenItIsUsed) {
  start();
  const Session busy = signedIn();
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(sim_->advanceClock(7000));
    EXPECT_EQ(answerCode("5065", busy), 200) << "at " << 7000 * i << " s";
  }
  ASSERT_TRUE(sim_->advanceClock(1000));
  EXPECT_EQ(refusalOf(ask("5065", busy)), kAuthenticateAgainText) << "past 28,800 s";
  EXPECT_EQ(refusalOf(ask("5065", busy)), kAuthenticateAgainText);
  EXPECT_EQ(answerCode("5065", signedIn()), 200) << "a new token serves at once";
}

// Wrong passwords for a user name: a few are let through, then the name is
// locked and the answer tells how long to wait; each wrong one after a lock
// locks it for twice as long. While locked, the right password is refused
// too; another name is not touched. The waits run on the server's clock.
TEST_F(AgentSimSessions, WrongPasswordsLockTheNameForAWaitThatGrows) {
  // A clock that stands, so that each wait reads the same whenever it runs.
  start({"--clock", "2027-03-01T08:00:00"});
  struct Step {
    double advance;  // seconds the clock moves on first
    const char* userName;
    const char* password;
    const char* message;  // the answer's
  };
  constexpr const char* kWrong = "密码错误,请重新输入";
  const Step steps[] = {
      {0, "agent03", "000000", kWrong},
      {0, "agent03", "000001", kWrong},
      {0, "agent03", "000002", kWrong},
      {0, "agent03", "000003", "密码错误,请重新输入,再错1次将锁定5分钟"},
      {0, "agent03", "000004", "密码错误次数过多,请5分钟后再试"},
      {0, "agent03", "111111", "密码错误次数过多,请5分钟后再试"},
      {0, "agent04", "222222", "登录成功"},
      {179, "agent03", "111111", "密码错误次数过多,请3分钟后再试"},
      {119, "agent03", "111111", "密码错误次数过多,请1分钟后再试"},
      // The wait is over; the next wrong one locks for twice as long.
      {2, "agent03", "000005", "密码错误次数过多,请10分钟后再试"},
      {601, "agent03", "000006", "密码错误次数过多,请20分钟后再试"},
      {1201, "agent03", "111111", "登录成功"},
      // The right password started the count afresh.
      {0, "agent03", "000007", kWrong},
      // A name nobody has is bounded alike.
      {0, "nobody", "1", kWrong},
      {0, "nobody", "2", kWrong},
      {0, "nobody", "3", kWrong},
      {0, "nobody", "4", "密码错误,请重新输入,再错1次将锁定5分钟"},
      {0, "nobody", "5", "密码错误次数过多,请5分钟后再试"},
  };
  const Session session = authenticated();
  for (const Step& step : steps) {
    if (step.advance > 0) ASSERT_TRUE(sim_->advanceClock(step.advance));
    auto x = exchange(sim_->mainUrl(), "5001",
                      {{"userName", step.userName}, {"password", step.password}}, session);
    ASSERT_TRUE(x.answer.has_value());
    EXPECT_EQ((*x.answer).value("message", ""), step.message)
        << step.userName << " / " << step.password << " after " << step.advance << " s";
  }
  // The waits grow to a day at most, in words the agent reads.
  ASSERT_TRUE(sim_->advanceClock(24 * 3600 + 1));
  std::vector<std::string> waits;
  for (int i = 0; i < 14; ++i) {
    // A day later the token has gone idle: a new one each time.
    auto x = exchange(sim_->mainUrl(), "5001", {{"userName", "agent02"}, {"password", "x"}},
                      authenticated());
    ASSERT_TRUE(x.answer.has_value());
    waits.push_back((*x.answer).value("message", ""));
    ASSERT_TRUE(sim_->advanceClock(24 * 3600));
  }
  EXPECT_EQ(waits[4], "密码错误次数过多,请5分钟后再试");
  EXPECT_EQ(waits[7], "密码错误次数过多,请40分钟后再试");
  EXPECT_EQ(waits[8], "密码错误次数过多,请1小时20分钟后再试");
  EXPECT_EQ(waits[9], "密码错误次数过多,请2小时40分钟后再试");
  EXPECT_EQ(waits[13], "密码错误次数过多,请24小时后再试") << "a day at most";
}

// The control endpoints (the SMS codes sent, the clock, the faults, the
// requests received) answer only when agentsim is started with them, by
// --control or AGENTSIM_CONTROL=1; otherwise every /_sim/ address is 404
// and the clock and faults stay as they were.
TEST(AgentSimControls, TheControlsAnswerOnlyWhenAskedForByName) {
  struct Way {
    const char* name;
    bool flag;
    const char* environment;
    bool answers;
  };
  const Way ways[] = {
      {"as ./run starts it", false, nullptr, false},
      {"AGENTSIM_CONTROL=0", false, "0", false},
      {"--control", true, nullptr, true},
      {"AGENTSIM_CONTROL=1", false, "1", true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    if (way.environment)
      setenv("AGENTSIM_CONTROL", way.environment, 1);
    else
      unsetenv("AGENTSIM_CONTROL");
    auto sim = testenv::AgentSim::start({}, {}, false, way.flag);
    unsetenv("AGENTSIM_CONTROL");
    ASSERT_TRUE(sim) << "agentsim did not start";
    httplib::Client client("127.0.0.1", sim->port());
    const int expected = way.answers ? 200 : 404;
    auto nowhere = client.Get("/no/such/address");
    ASSERT_TRUE(nowhere);
    for (const char* path : {"/_sim/sms", "/_sim/requests", "/_sim/faults", "/_sim/lists"}) {
      auto res = client.Get(path);
      ASSERT_TRUE(res) << path;
      EXPECT_EQ(res->status, expected) << path;
      // Answered as an address that does not exist: nothing tells it apart.
      if (!way.answers) {
        EXPECT_EQ(res->body, nowhere->body) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), nowhere->get_header_value("Content-Type"))
            << path;
      }
    }
    // Nor is there a way round by another spelling.
    for (const char* path : {"/%5Fsim/requests", "/_sim/../_sim/sms", "//_sim/sms"}) {
      auto res = client.Get(path);
      ASSERT_TRUE(res) << path;
      if (!way.answers) EXPECT_EQ(res->status, 404) << path;
    }
    auto clock = client.Post("/_sim/clock", R"({"advance": 86400})", "application/json");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->status, expected);
    auto fault = client.Post("/_sim/fault", R"({"serviceCode":"0000","fault":"refuse"})",
                             "application/json");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->status, expected);
    // Without the controls nothing moved: the app authenticates as before.
    if (!way.answers) EXPECT_TRUE(authenticate(sim->mainUrl(), kSessionsDevice).has_value());
    // The server's own addresses answer either way.
    auto attachment = client.Get("/vek/servlet/getAttachment?attachmentId=1001");
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->status, 200);
  }
}

TEST_F(AgentSimSessions, UnusedTokensGoWhenTheirTimeIsUp) {
  start({"--unused-token-seconds", "60"});
  const Session unused = authenticated();
  const Session used = signedIn();
  ASSERT_EQ(answerCode("5065", used), 200);
  ASSERT_TRUE(sim_->advanceClock(61));
  authenticated();  // issuing drops the tokens never used
  EXPECT_EQ(refusalOf(ask("5065", unused)), kAuthenticateAgainText);
  EXPECT_EQ(answerCode("5065", used), 200);
}

TEST_F(AgentSimSessions, ASignOutEndsTheAgentsSessionUntilTheNextSignIn) {
  start();
  const Session session = authenticated();
  ASSERT_EQ(signIn(session), 200);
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
  EXPECT_EQ(answerCode("5091", signedIn()), 200);
  ASSERT_EQ(signIn(session), 200);
  EXPECT_EQ(answerCode("5091", session), 200);
}

// An issued token serves the sign-in and what comes before it; an agent's
// codes need a token that agent signed in with, whatever the body names.
TEST_F(AgentSimSessions, ATokenSpeaksOnlyForTheAgentWhoSignedInWithIt) {
  start();
  const Session fresh = authenticated();
  ASSERT_EQ((*ask("9998", fresh, {{"deviceToken2", "ab12"}}).answer)["code"], 200);
  const nlohmann::json agent02Body = {{"userId", "4300000000123"}, {"password", "654321"}};
  for (const char* code : {"5065", "5074", "5081", "5086", "5090", "5091", "5095"}) {
    SCOPED_TRACE(code);
    auto x = ask(code, fresh);
    ASSERT_TRUE(x.answer.has_value());
    EXPECT_EQ((*x.answer)["code"], 201) << "never signed in";
    EXPECT_EQ((*x.answer)["message"], kSignInAgainText);
  }
  ASSERT_EQ(signIn(fresh), 200);
  EXPECT_EQ(answerCode("5091", fresh), 200);
  // agent01's token does not speak for agent02, though the body names it
  // with the right password.
  auto other = ask("5091", fresh, agent02Body);
  ASSERT_TRUE(other.answer.has_value());
  EXPECT_EQ((*other.answer)["message"], kSignInAgainText);
  // A sign-in as agent02 moves the token over to agent02.
  ASSERT_EQ(signIn(fresh, "agent02", "654321"), 200);
  EXPECT_EQ((*ask("5091", fresh, agent02Body).answer)["code"], 200);
  EXPECT_EQ(answerCode("5091", fresh), 201) << "no longer agent01's";
  // A refused sign-in binds nothing.
  const Session guessed = authenticated();
  EXPECT_EQ(signIn(guessed, "agent01", "000000"), 201);
  EXPECT_EQ(answerCode("5091", guessed), 201);
}

TEST_F(AgentSimSessions, ThePushTokenNeverShowsInTheRequestLog) {
  start();
  const Session session = signedIn();
  const std::string pushToken = "8f2c7d41e9b0a6355c1d2e3f4a5b6c7d8e9f0a1b2c3d4e5f6a7b8c9d0e1f2a3b";
  ASSERT_EQ((*ask("9998", session, {{"deviceToken2", pushToken}}).answer)["code"], 200);
  ASSERT_EQ(
      (*ask("5065", session,
            {{"userId", "1024"}, {"password", "123456"}, {"nested", {{"deviceToken", pushToken}}}})
            .answer)["code"],
      200);
  const auto log = sim_->requests();
  ASSERT_TRUE(log.is_array());
  ASSERT_GE(log.size(), 4u) << "0000, 5001, 9998 and 5065";
  EXPECT_EQ(log.dump().find(pushToken.substr(0, 16)), std::string::npos) << log.dump();
  EXPECT_TRUE(log[2]["body"].contains("deviceToken2")) << "masked, not dropped";
}

}  // namespace
}  // namespace simtest
