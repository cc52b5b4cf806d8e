// App authentication, device-token registration and the automatic sign-in.
#include "platform/foundation/background.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "service/records/login_records.h"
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
  // The push token went along; the server's log keeps it masked.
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
  ASSERT_TRUE(sim->setFault({{"serviceCode", "9998"}, {"fault", "stall"}, {"seconds", 0.8}}));
  std::atomic<bool> finished{false};
  layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [&](const nlohmann::json&, bool ok) { finished = ok; }, nullptr);
  // "0000" answered, "9998" stalls: the main loop still runs tasks.
  ASSERT_TRUE(waitFor([&] { return !session().appToken().empty(); }));
  bool ran = false;
  platform::RunLoop::main().post([&] { ran = true; });
  ASSERT_TRUE(waitFor([&] { return ran; }, 0.5));
  EXPECT_FALSE(finished);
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
