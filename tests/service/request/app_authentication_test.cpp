// App authentication, device-token registration and the automatic sign-in.
#include <algorithm>

#include "platform/foundation/background.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/net/answer_gate.h"
#include "service/records/login_records.h"
#include "service/request/server_address.h"
#include "support/request_fixture.h"
#include "support/test_env.h"

namespace requesttest {
namespace {

class AppAuthentication : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "Login_Success", [this](const platform::Notification&) {
          loginSuccessAt = platform::RunLoop::main().now();
        });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    RequestTest::TearDown();
  }
  // Starts the authentication on a background thread, as the sign-in screen
  // does, and waits for its success callback.
  void start() {
    successCalled = false;
    platform::runInBackground([this] {
      layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
          [this](const nlohmann::json&, bool ok) { successCalled = ok; }, nullptr);
    });
    ASSERT_TRUE(waitFor([this] { return successCalled.load(); })) << "no success callback";
  }
  void rememberAgent() {
    session().setAutologin(true);
    session().setAppUserName("agent02");
    session().setAppPassWord("654321");
  }

  std::atomic<bool> successCalled{false};
  std::optional<double> loginSuccessAt;
};

TEST_F(AppAuthentication, CleanStoreThenStoredTokenPath) {
  rememberAgent();
  session().setDeviceToken("a1b2c3d4");
  start();
  ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }));
  const double answeredAt = platform::RunLoop::main().now();
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"0000", "9998", "5001"}));
  EXPECT_FALSE(session().appToken().empty());
  EXPECT_GE(session().key().size(), 24u);
  EXPECT_EQ(session().getStoredAppToken(), session().appToken());

  // The session is filled at once; the sign-in view goes 1.0 s later.
  EXPECT_EQ(session().userId(), "4300000000123");
  EXPECT_EQ(session().agentId(), "4300000000123");
  EXPECT_EQ(session().password(), "654321");
  EXPECT_NE(session().userName(), "agent02");  // the agent's full name, not the sign-in name
  EXPECT_FALSE(loginSuccessAt);
  platform::RunLoop::main().runFor(0.9);
  EXPECT_FALSE(loginSuccessAt);
  EXPECT_NE(app->signInView->superview(), nullptr);
  platform::RunLoop::main().runFor(0.2);
  ASSERT_TRUE(loginSuccessAt);
  EXPECT_DOUBLE_EQ(*loginSuccessAt - answeredAt, 1.0);
  EXPECT_EQ(app->signInView->superview(), nullptr);
  ASSERT_TRUE(app->agentObj);
  EXPECT_EQ(app->agentObj->agentRealName, session().userName());

  auto requests = sim->requests();
  EXPECT_EQ(requests[0]["body"]["factoryOwner"], "apple");
  // The push token travels, and the server's request log masks it.
  EXPECT_EQ(requests[1]["header"]["deviceToken"], "******");
  EXPECT_EQ(requests[2]["body"]["deviceToken2"], "******");

  // The next start takes the stored token: no "0000".
  const std::string token = session().appToken();
  SharedInstance::resetForTesting();
  NetWorkSharedInstance::resetForTesting();
  sim->clearRequests();
  start();
  ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }));
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"9998", "5001"}));
  EXPECT_EQ(session().appToken(), token);
}

// The server ends a token that stayed idle for two hours. The next start
// tries the stored one with "9998", drops it when refused and authenticates
// afresh, so that the automatic sign-in goes out with a token the server
// knows; during a session, a request refused so brings a new token for the
// next one.
TEST_F(AppAuthentication, ATokenTheServerEndedIsReplaced) {
  rememberAgent();
  start();
  ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }));
  const std::string first = session().appToken();

  ASSERT_TRUE(sim->advanceClock(7201));
  SharedInstance::resetForTesting();
  NetWorkSharedInstance::resetForTesting();
  sim->clearRequests();
  start();
  ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }));
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"9998", "0000", "9998", "5001"}));
  const std::string second = session().appToken();
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_EQ(session().getStoredAppToken(), second);
  EXPECT_TRUE(alertMessages().empty());

  // Idle again while the application runs: the refused request ends as its
  // answer says, and the next one goes out with a new token.
  ASSERT_TRUE(sim->advanceClock(7201));
  sim->clearRequests();
  std::optional<nlohmann::json> answer;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5091", false, false, nullptr,
      [&](const nlohmann::json& result, bool ok) {
        answer = result;
        EXPECT_FALSE(ok);
      },
      nullptr);
  ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, "程序认证失败,请重新认证");
  // The new token signs the agent in again (automatic sign-in is on).
  ASSERT_TRUE(waitFor([&] { return receivedCodes().size() == 4; }));
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"5091", "0000", "9998", "5001"}));
  auto stored = session().getStoredAppToken();
  ASSERT_TRUE(stored);
  EXPECT_NE(*stored, second);
  EXPECT_EQ(session().appToken(), *stored);
  bool answered = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "9998", false, false, nullptr,
      [&](const nlohmann::json&, bool ok) { answered = ok; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return answered; }));
}

// Two requests went out with the token the server has ended: the first
// refusal brings a new token; the second, answered after it, leaves the new
// token alone (no second "0000").
TEST_F(AppAuthentication, ALateRefusalOfAReplacedTokenKeepsTheNewOne) {
  authenticate();
  ASSERT_TRUE(sim->advanceClock(7201));
  sim->clearRequests();
  auto late = platform::AnswerGate::forServiceCode("5065");
  int refusals = 0;
  for (const char* code : {"5065", "5091"})
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), code, false, false, nullptr,
        [&](const nlohmann::json&, bool ok) { refusals += ok ? 0 : 1; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return refusals == 1 && late.holding() == 1; }));
  ASSERT_TRUE(waitFor([&] {
    auto stored = session().getStoredAppToken();
    return stored && !stored->empty() && layer().pendingRequestCount() == 1;
  }));
  const std::string renewed = session().appToken();
  late.open();
  ASSERT_TRUE(waitFor([&] { return refusals == 2 && layer().pendingRequestCount() == 0; }));
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(session().appToken(), renewed);
  EXPECT_EQ(session().getStoredAppToken(), renewed);
  const auto codes = receivedCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "0000"), 1);
}

TEST_F(AppAuthentication, NoAutomaticSignInWithoutTheSwitchOrAPassword) {
  session().setAppUserName("agent01");
  session().setAppPassWord("123456");
  session().setAutologin(false);
  start();
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"0000", "9998"}));

  // Stored token, automatic sign-in on, but no stored password.
  SharedInstance::resetForTesting();
  session().setAutologin(true);
  platform::SecureStore::standard().removeItem("apppassword");
  sim->clearRequests();
  start();
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"9998"}));
  // No push token: "9998" goes with a null body and no header token.
  auto requests = sim->requests();
  EXPECT_TRUE(requests[0]["body"].empty());
  EXPECT_FALSE(requests[0]["header"].contains("deviceToken"));
  EXPECT_FALSE(session().alreadyLanded());
}

TEST_F(AppAuthentication, MainLoopKeepsRunningWhileTheDeviceTokenIsPending) {
  rememberAgent();
  auto deviceToken = platform::AnswerGate::forServiceCode("9998");
  std::atomic<bool> finished{false};
  layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [&](const nlohmann::json&, bool ok) { finished = ok; }, nullptr);
  // "0000" answered, "9998" waits at the gate: the main loop still runs tasks.
  ASSERT_TRUE(waitFor([&] { return !session().appToken().empty(); }));
  ASSERT_TRUE(waitFor([&] { return deviceToken.holding() == 1; }));
  bool ran = false;
  platform::RunLoop::main().post([&] { ran = true; });
  ASSERT_TRUE(waitFor([&] { return ran; }, 0.5));
  EXPECT_FALSE(finished);
  deviceToken.open();
  ASSERT_TRUE(waitFor([&] { return finished.load(); }));
  // The order holds: "9998", then "5001", then the success callback.
  ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }));
  EXPECT_EQ(receivedCodes(), (std::vector<std::string>{"0000", "9998", "5001"}));
}

TEST_F(AppAuthentication, RefusedAuthenticationAlertsAndStoresNothing) {
  ASSERT_TRUE(
      sim->setFault({{"serviceCode", "0000"}, {"fault", "refuse"}, {"message", "设备未授权"}}));
  bool called = false;
  layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [&](const nlohmann::json&, bool) { called = true; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }));
  EXPECT_FALSE(called);
  EXPECT_FALSE(session().authSuccess());
  EXPECT_FALSE(session().getStoredAppToken().has_value());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"设备未授权"});
}

TEST_F(AppAuthentication, ModuleListFollowsTheSignInAnswer) {
  struct Case {
    const char* user;
    const char* password;
    bool customersShown, commissionShown;
    std::optional<std::vector<std::string>> list;
  } cases[] = {
      {"agent02", "654321", true, false, std::vector<std::string>{"01", "03", "05"}},
      {"agent03", "111111", true, true, std::nullopt},                    // no "showModule"
      {"agent04", "222222", false, false, std::vector<std::string>{""}},  // ""
  };
  authenticate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    session().setAlreadyLanded(false);
    session().setAppUserName(c.user);
    session().setAppPassWord(c.password);
    layer().autoLanUser();
    ASSERT_TRUE(waitFor([&] { return session().alreadyLanded(); }));
    auto modules = session().showModule();
    ASSERT_TRUE(modules);
    EXPECT_EQ(modules->modulArr(), c.list);
    EXPECT_EQ(modules->canShow("我的客户"), c.customersShown);
    EXPECT_EQ(modules->canShow("佣金管理"), c.commissionShown);
  }
  // A refused automatic sign-in changes nothing and shows nothing.
  session().setAlreadyLanded(false);
  session().setAppPassWord("wrong");
  layer().autoLanUser();
  ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }));
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_TRUE(alertMessages().empty());
}

}  // namespace
}  // namespace requesttest
