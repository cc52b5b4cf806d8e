/*
 * Drives the push, share and analytics services through their shared instances and checks what
 * reaches a recording application delegate or a result callback. Registration and share answers
 * arrive on the main run loop, so the tests make a request, turn the loop with runFor(0) and then
 * look at the recorder or the collected results. Notification delivery is checked straight after
 * the call, with no turn between. As the shared instances outlive a test, the fixture resets
 * shares and analytics and installs a new recorder beforehand, and clears settings overrides
 * afterwards.
 */
#include <gtest/gtest.h>

#include "platform/device/analytics.h"
#include "platform/device/push_service.h"
#include "platform/device/share_service.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::device {
namespace {

// Records what the platform hands the application.
class AppRecorder : public ui::ApplicationDelegate {
 public:
  void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                        const std::string& token) override {
    tokens.push_back(token);
  }
  void didFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                        const std::string& error) override {
    errors.push_back(error);
  }
  void didReceiveRemoteNotification(ui::Application& app, const nlohmann::json& payload) override {
    payloads.push_back(payload);
    // Read inside the callback, so it holds the badge as it stood when the application was told,
    // not after delivery ended.
    badgeWhenTold = app.applicationIconBadgeNumber();
  }
  std::vector<std::string> tokens;
  std::vector<std::string> errors;
  std::vector<nlohmann::json> payloads;
  // Neither 0 nor a badge used here, so a callback that never ran cannot pass for one that saw a
  // badge.
  int badgeWhenTold = -1;
};

class DeviceServicesTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    recorder = std::make_shared<AppRecorder>();
    ui::Application::shared().setDelegate(recorder);
    ShareService::shared().reset();
    Analytics::shared().reset();
  }
  void TearDown() override {
    // Overrides live in the shared Settings; without this, push turned off or a share outcome set
    // by one test would carry into the next.
    Settings::shared().clearOverrides();
    UiTest::TearDown();
  }
  std::shared_ptr<AppRecorder> recorder;
};

TEST_F(DeviceServicesTest, RegistrationHandsTheKeptDeviceTokenToTheApplication) {
  auto& push = PushService::shared();
  push.registerForRemoteNotifications(ui::kRemoteNotificationTypeAlert |
                                      ui::kRemoteNotificationTypeBadge);
  EXPECT_EQ(ui::Application::shared().registeredRemoteNotificationTypes(),
            ui::kRemoteNotificationTypeAlert | ui::kRemoteNotificationTypeBadge);
  EXPECT_TRUE(recorder->tokens.empty()) << "told at the next turn of the run loop";
  RunLoop::main().runFor(0);
  ASSERT_EQ(recorder->tokens.size(), 1u);
  // A copy, not a reference: later registrations append to the vector and may move its elements.
  const std::string token = recorder->tokens[0];
  EXPECT_EQ(token.size(), 32u);
  // The store keeps the token in its hexString form, while the delegate gets the 32 characters
  // themselves.
  EXPECT_EQ(SecureStore::standard().item(PushService::kTokenItem), hexString(token));

  // The same token every time, also from a store read anew.
  SecureStore::resetStandard();
  push.registerForRemoteNotifications(ui::kRemoteNotificationTypeAlert);
  RunLoop::main().runFor(0);
  EXPECT_EQ(recorder->tokens.back(), token);

  // With push unavailable the answer goes to the error callback instead: tokens stay at the two
  // from before and one error is added.
  Settings::shared().set(setting::kPushAvailable, "0");
  push.registerForRemoteNotifications(ui::kRemoteNotificationTypeAlert);
  RunLoop::main().runFor(0);
  EXPECT_EQ(recorder->tokens.size(), 2u);
  EXPECT_EQ(recorder->errors.size(), 1u);
}

TEST_F(DeviceServicesTest, NotificationsReachTheApplicationWithTheirBadge) {
  auto& app = ui::Application::shared();
  const auto payload =
      nlohmann::json::parse(R"({"aps":{"alert":"新消息","badge":3},"msgId":"42"})");
  app.setApplicationState(ui::ApplicationState::Background);
  PushService::shared().deliverRemoteNotification(payload);
  ASSERT_EQ(recorder->payloads.size(), 1u);
  EXPECT_EQ(recorder->payloads[0]["msgId"], "42");
  EXPECT_EQ(recorder->badgeWhenTold, 3) << "the badge is on the icon before the app is told";

  // Clears the 3 left by the background delivery, so that a 0 after the next one shows the
  // payload's badge was not applied.
  app.setApplicationIconBadgeNumber(0);
  app.setApplicationState(ui::ApplicationState::Active);
  PushService::shared().deliverRemoteNotification(payload);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 0) << "an active application sets its own badge";
  // A payload that is no JSON object has no "aps" to look into, yet it is still handed on, as the
  // third one recorded.
  PushService::shared().deliverRemoteNotification(nlohmann::json("not an object"));
  EXPECT_EQ(recorder->payloads.size(), 3u);

  const auto options = PushService::launchOptionsFor(payload);
  // any_cast needs the exact stored type and throws on another; at() throws if the key is absent.
  EXPECT_EQ(std::any_cast<nlohmann::json>(options.at(ui::kLaunchOptionsRemoteNotification)),
            payload);
}

TEST_F(DeviceServicesTest, SharesAreRecordedAndAnsweredOnTheRunLoop) {
  auto& share = ShareService::shared();
  ShareContent content{"分享文字", "标题", "http://example.com/p", nullptr, ""};
  std::vector<ShareResult> results;
  auto collect = [&](const ShareResult& r) { results.push_back(r); };

  // Sharing before registerApp still calls back, with a failure, and still takes the first place
  // in records().
  share.share(SharePlatform::WeChatSession, content, collect);
  RunLoop::main().runFor(0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].state, ShareState::Fail) << "not registered";
  EXPECT_EQ(results[0].code, kShareErrorNotRegistered);

  share.registerApp(Settings::shared().text(setting::kShareAppKey));
  share.connectWeChat(Settings::shared().text(setting::kWechatAppId), "secret-of-wechat");
  share.connect("SinaWeibo");
  EXPECT_EQ(share.connectors(), (std::vector<std::string>{"WeChat", "SinaWeibo"}));
  EXPECT_FALSE(share.isWeChatInstalled()) << "this machine has no WeChat";
  Settings::shared().set(setting::kWechatInstalled, "1");  // a phone's WeChat
  EXPECT_TRUE(share.isWeChatInstalled());
  share.share(SharePlatform::WeChatTimeline, content, collect);
  // Still the one earlier result: the answer to the timeline share waits for the loop to turn.
  EXPECT_EQ(results.size(), 1u);
  RunLoop::main().runFor(0);
  EXPECT_EQ(results.back().state, ShareState::Success);

  EXPECT_EQ(results.back().code, 0);

  struct Case {
    const char* installed;
    const char* outcome;
    const char* errorCode;
    ShareState state;
    long code;
  };
  // Row order matters, as overrides last from row to row: the fail without a code must precede the
  // one that sets -6. That -6 is still set in the cancel row, which reports 0 all the same. In the
  // first row a missing WeChat outweighs the "success" outcome.
  const Case cases[] = {{"0", "success", "", ShareState::Fail, kShareErrorNotInstalled},
                        {"1", "fail", "", ShareState::Fail, -22003},
                        {"1", "fail", "-6", ShareState::Fail, -6},
                        {"1", "cancel", "", ShareState::Cancel, 0}};
  for (const auto& c : cases) {
    Settings::shared().set(setting::kWechatInstalled, c.installed);
    Settings::shared().set(setting::kShareOutcome, c.outcome);
    // An empty code leaves the setting untouched rather than overriding it with empty text.
    if (*c.errorCode) Settings::shared().set(setting::kShareErrorCode, c.errorCode);
    share.share(SharePlatform::WeChatSession, content, collect);
    RunLoop::main().runFor(0);
    EXPECT_EQ(results.back().state, c.state) << c.installed << " " << c.outcome;
    EXPECT_EQ(results.back().code, c.code) << c.installed << " " << c.outcome;
    // A message comes with each failure code and is absent for the cancel, whose code is 0.
    EXPECT_EQ(results.back().message.empty(), c.code == 0);
  }
  ShareContent byAddress{"", "", "", nullptr, "http://example.com/t.png"};
  share.share(SharePlatform::WeChatSession, byAddress, collect);
  // The record is there as soon as share() returns, before its answer is delivered.
  EXPECT_EQ(share.records().back().content.thumbnailUrl, "http://example.com/t.png");
  // One unregistered share, one to the timeline, four from the table and this one: 1 + 1 + 4 + 1 =
  // 7, failed and cancelled ones included.
  ASSERT_EQ(share.records().size(), 7u);
  EXPECT_EQ(share.records()[1].platform, SharePlatform::WeChatTimeline);
  EXPECT_EQ(share.records()[1].content.url, "http://example.com/p");
  EXPECT_EQ(share.records()[1].content.title, "标题");

  const std::string appId = Settings::shared().text(setting::kWechatAppId);
  // The application's own WeChat id serves as the URL scheme; a URL with another scheme is
  // declined.
  EXPECT_TRUE(share.handleOpenURL(appId + "://platformId=wechat"));
  EXPECT_FALSE(share.handleOpenURL("http://example.com"));
  // The text passed to connectWeChat above must not survive redaction.
  EXPECT_EQ(redactSecrets("secret-of-wechat").find("secret-of-wechat"), std::string::npos);
}

TEST_F(DeviceServicesTest, AnalyticsRemembersItsStartOnly) {
  auto& analytics = Analytics::shared();
  // Holds whatever ran earlier because SetUp resets the shared instance.
  EXPECT_FALSE(analytics.isStarted());
  analytics.startWithAppKey("key", "channel");
  EXPECT_TRUE(analytics.isStarted());
  EXPECT_EQ(analytics.appKey(), "key");
  EXPECT_EQ(analytics.channelId(), "channel");
}

}  // namespace
}  // namespace platform::device
