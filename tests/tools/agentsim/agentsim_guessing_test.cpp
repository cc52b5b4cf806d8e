// Passwords guessed at agentsim: every road that checks a password or its
// digest counts toward one bound, one source spraying a password over many
// names is bounded too, and a stranger's guesses never hold the agent's own
// device, at sign-in or on the roads it sends its signed-in token with.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>

#include "service/codec/md5.h"
#include "sim_exchange.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

constexpr const char* kPassword = "123456";  // agent01's
constexpr const char* kWrong = "密码错误,请重新输入";
constexpr const char* kLockedFiveMinutes = "密码错误次数过多,请5分钟后再试";

class AgentSimGuessing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A clock that stands, so that each wait reads the same whenever it runs.
    sim_ = testenv::AgentSim::start({"--clock", "2027-03-01T08:00:00"});
    ASSERT_TRUE(sim_) << "agentsim did not start";
  }
  // A new token issued to the device.
  Session device(const std::string& deviceNo) {
    auto session =
        authenticate(sim_->mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", deviceNo}});
    EXPECT_TRUE(session.has_value());
    return session.value_or(Session{});
  }
  // The message of a "5001" from the session.
  std::string signIn(const Session& session, const std::string& userName,
                     const std::string& password) {
    auto x = exchange(sim_->mainUrl(), "5001", {{"userName", userName}, {"password", password}},
                      session);
    return x.answer ? (*x.answer).value("message", "") : "no answer";
  }
  int status(const std::string& path) {
    httplib::Client client(sim_->baseUrl());
    auto res = client.Get(path);
    return res ? res->status : -1;
  }
  std::string page(const std::string& path) {
    httplib::Client client(sim_->baseUrl());
    auto res = client.Get(path);
    return res ? res->body : "";
  }
  // The answer to a GET sent with `appToken` in its header ("": none).
  httplib::Result getWithToken(const std::string& path, const std::string& appToken) {
    httplib::Client client(sim_->baseUrl());
    httplib::Headers headers;
    if (!appToken.empty()) headers.emplace("appToken", appToken);
    return client.Get(path, headers);
  }

  std::unique_ptr<testenv::AgentSim> sim_;
};

// Each road that checks agent01's password: four wrong guesses on it are let
// through, the fifth locks, and then the right password is refused on that
// road and at sign-in from where the guesses came (a stranger's device, or
// the device of the token the guesses were sent with).
TEST_F(AgentSimGuessing, EveryRoadThatChecksAPasswordCountsTowardTheOneBound) {
  struct Road {
    const char* name;
    bool token;  // the road needs a token signed in as agent01
    // Whether the road lets the password in, asked with `session`.
    std::function<bool(const Session& session, const std::string& password)> letsIn;
  };
  const std::string md5 = "&encryptpwd=";
  const Road roads[] = {
      {"5001", false,
       [&](const Session& s, const std::string& password) {
         return signIn(s, "agent01", password) == "登录成功";
       }},
      {"the attachment's userToken", false,
       [&](const Session&, const std::string& password) {
         return status(
                    "/vek/servlet/getAttachment?attachmentId=2001&attachmentType=02"
                    "&onloadType=1&userId=1024&userToken=" +
                    password) == 200;
       }},
      {"the commission page's encryptpwd", false,
       [&](const Session&, const std::string& password) {
         const std::string body =
             page("/vek/servlet/commissionDetailV1?agentId=1024&year=2027&month=1" + md5 +
                  service::md5Hex(password, false));
         return !body.empty() && body.find("验证失败") == std::string::npos;
       }},
      {"the older commission page's encryptpwd", false,
       [&](const Session&, const std::string& password) {
         const std::string body = page("/vek/servlet/commissionDetail?agentId=1024&month=2027-01" +
                                       md5 + service::md5Hex(password, false));
         return !body.empty() && body.find("验证失败") == std::string::npos;
       }},
      {"5030's old password", true,
       [&](const Session& s, const std::string& password) {
         auto x = exchange(sim_->mainUrl(), "5030",
                           {{"userId", "1024"},
                            {"password", kPassword},
                            {"oldPassWord", password},
                            {"newPassWord", kPassword}},
                           s);
         return x.answer && (*x.answer).value("code", 0) == 200;
       }},
      {"the password a signed-in request carries", true,
       [&](const Session& s, const std::string& password) {
         auto x =
             exchange(sim_->mainUrl(), "5002", {{"userId", "1024"}, {"password", password}}, s);
         return x.answer && (*x.answer).value("code", 0) == 200;
       }},
  };
  int round = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road from a fresh start: a day later every count is forgotten.
    ASSERT_TRUE(sim_->advanceClock(24 * 3600 + 1));
    ++round;
    const Session holder = device("D-GUESS-" + std::to_string(round));
    if (road.token) {
      ASSERT_EQ(signIn(holder, "agent01", kPassword), "登录成功");
    }
    // The road works (a sign-in from another device, so that the guesses
    // below come from a stranger's).
    const Session first = road.token ? holder : device("D-FIRST-" + std::to_string(round));
    ASSERT_TRUE(road.letsIn(first, kPassword)) << "the right password goes in at first";
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(road.letsIn(holder, "00000" + std::to_string(i)));
    EXPECT_FALSE(road.letsIn(holder, kPassword)) << "locked: the right one is refused too";
    EXPECT_EQ(signIn(holder, "agent01", kPassword), kLockedFiveMinutes);
    ASSERT_TRUE(sim_->advanceClock(301));
    EXPECT_TRUE(road.letsIn(holder, kPassword)) << "after the wait";
  }
}

// One source trying wrong passwords for many names: ten names in a day are
// let through, the eleventh locks the source for an hour for every name, the
// right password of a demo agent too; an agent's own device goes on.
TEST_F(AgentSimGuessing, OneSourceSprayingAPasswordOverManyNamesIsLocked) {
  const Session own = device("D-AGENT01");
  ASSERT_EQ(signIn(own, "agent01", kPassword), "登录成功");
  const Session sprayer = device("D-SPRAYER");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(signIn(sprayer, "user" + std::to_string(i), kPassword), kWrong) << i;
  EXPECT_EQ(signIn(sprayer, "user10", kPassword), "密码错误次数过多,请1小时后再试");
  // Every name is held from that source, whatever device the token names.
  EXPECT_EQ(signIn(device("D-SPRAYER-2"), "agent01", kPassword), "密码错误次数过多,请1小时后再试");
  EXPECT_EQ(signIn(own, "agent01", kPassword), "登录成功") << "the agent's own device goes on";
  ASSERT_TRUE(sim_->advanceClock(3601));
  EXPECT_EQ(signIn(sprayer, "agent01", kPassword), "登录成功");
  // Another new name the same day locks it again, for twice as long.
  EXPECT_EQ(signIn(sprayer, "user11", kPassword), "密码错误次数过多,请2小时后再试");
}

// A stranger who knows agent01's user name locks it for strangers only: the
// device agent01 signed in with before goes on signing in, and counts its
// own wrong passwords afresh; a new device waits out the lock.
TEST_F(AgentSimGuessing, AStrangersGuessesNeverLockTheAgentsOwnDevice) {
  const Session own = device("D-AGENT01");
  ASSERT_EQ(signIn(own, "agent01", kPassword), "登录成功");
  const Session stranger = device("D-STRANGER");
  for (int i = 0; i < 4; ++i) signIn(stranger, "agent01", "00000" + std::to_string(i));
  ASSERT_EQ(signIn(stranger, "agent01", "000009"), kLockedFiveMinutes);
  ASSERT_TRUE(sim_->advanceClock(301));
  ASSERT_EQ(signIn(stranger, "agent01", "000010"), "密码错误次数过多,请10分钟后再试");

  // A new token of the agent's own device.
  const Session ownAgain = device("D-AGENT01");
  EXPECT_EQ(signIn(ownAgain, "agent01", kPassword), "登录成功");
  EXPECT_EQ(signIn(ownAgain, "agent01", "999999"), kWrong) << "its own count, from none";
  EXPECT_EQ(signIn(own, "agent01", kPassword), "登录成功");
  // Neither the stranger nor a new device of the agent gets in while locked.
  EXPECT_EQ(signIn(stranger, "agent01", kPassword), "密码错误次数过多,请10分钟后再试");
  EXPECT_EQ(signIn(device("D-NEW-PHONE"), "agent01", kPassword), "密码错误次数过多,请10分钟后再试");
}

// The roads that carry agent01's password with no envelope (the attachment's
// userToken, the commission pages' encryptpwd) know her device by the signed-in
// token in the request's header: while a stranger holds the name's lock, her
// own device goes on with the right password and has its own count of wrong
// ones; a request without her token, or with a token not signed in as her, is
// held by the lock.
TEST_F(AgentSimGuessing, AStrangersLockHoldsNoRoadOfTheAgentsOwnDevice) {
  struct Road {
    const char* name;
    // Whether the road lets the password in, asked with the token.
    std::function<bool(const std::string& token, const std::string& password)> letsIn;
  };
  auto pageLetsIn = [&](const std::string& path, const std::string& token) {
    auto res = getWithToken(path, token);
    return res && res->status == 200 && res->body.find("验证失败") == std::string::npos;
  };
  const Road roads[] = {
      {"the attachment's userToken",
       [&](const std::string& token, const std::string& password) {
         auto res = getWithToken(
             "/vek/servlet/getAttachment?attachmentId=2001&attachmentType=02&onloadType=1"
             "&userId=1024&userToken=" +
                 password,
             token);
         return res && res->status == 200;
       }},
      {"the commission page's encryptpwd",
       [&](const std::string& token, const std::string& password) {
         return pageLetsIn(
             "/vek/servlet/commissionDetailV1?agentId=1024&year=2027&month=1"
             "&encryptpwd=" +
                 service::md5Hex(password, false),
             token);
       }},
      {"the older commission page's encryptpwd",
       [&](const std::string& token, const std::string& password) {
         return pageLetsIn("/vek/servlet/commissionDetail?agentId=1024&month=2027-01&encryptpwd=" +
                               service::md5Hex(password, false),
                           token);
       }},
  };
  int round = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road from a fresh start: a day later every count is forgotten.
    ASSERT_TRUE(sim_->advanceClock(24 * 3600 + 1));
    ++round;
    const Session own = device("D-AGENT01-" + std::to_string(round));
    ASSERT_EQ(signIn(own, "agent01", kPassword), "登录成功");
    const Session stranger = device("D-STRANGER-" + std::to_string(round));
    // The stranger locks the name by guessing on the road itself.
    for (int i = 0; i < 5; ++i) road.letsIn(stranger.appToken, "00000" + std::to_string(i));
    ASSERT_EQ(signIn(stranger, "agent01", kPassword), kLockedFiveMinutes);

    EXPECT_TRUE(road.letsIn(own.appToken, kPassword)) << "her own device goes on";
    EXPECT_FALSE(road.letsIn("", kPassword)) << "no token: the lock holds";
    EXPECT_FALSE(road.letsIn(stranger.appToken, kPassword)) << "a token not signed in as her";
    // Her own device's wrong passwords count for it alone, and lock it.
    for (int i = 0; i < 5; ++i)
      EXPECT_FALSE(road.letsIn(own.appToken, "99999" + std::to_string(i)));
    EXPECT_FALSE(road.letsIn(own.appToken, kPassword)) << "locked by its own wrong passwords";
  }
}

}  // namespace
}  // namespace simtest
