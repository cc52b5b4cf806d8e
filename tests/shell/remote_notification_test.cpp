// Remote notifications: the stored device token, the alert text, and what
// a payload does in each application state.
#include <fstream>

#include "kit/screen_registry.h"
#include "kit/ui_navigation_extends.h"
#include "messages/push_message_view_controller.h"
#include "platform/device/address_book.h"
#include "platform/ui/application.h"
#include "products/coupon_cell.h"
#include "products/coupon_view.h"
#include "products/coupon_view_controller.h"
#include "products/products_screens.h"
#include "shell/home_view_controller.h"
#include "shell/remote_notification_payload.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

using platform::ui::Application;
using platform::ui::ApplicationState;

TEST(DeviceTokenText, GroupsOfFourBytesInLowercaseHexWithoutBrackets) {
  // The length is given because the fifth byte is zero: built from the bare literal, the string
  // would end after four bytes.
  EXPECT_EQ(deviceTokenText(std::string("\x01\xAB\xcd\xef\x00\x10\x7f\xff", 8)),
            "01abcdef 00107fff");
  std::string thirtyTwo;
  // The bytes run 0, 7, 14, 21 and so on up to 217, so the later ones are above 127 and negative
  // where char is signed. They must still print as two digits each. 32 bytes make 64 digits in
  // eight groups, with seven spaces between them.
  for (int i = 0; i < 32; ++i) thirtyTwo += static_cast<char>(i * 7);
  const std::string text = deviceTokenText(thirtyTwo);
  EXPECT_EQ(text.size(), 8u * 8 + 7);
  EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 7);
  EXPECT_EQ(text.substr(0, 9), "00070e15 ");
  EXPECT_EQ(deviceTokenText(""), "");
}

TEST(NotificationAlertText, FollowsThePayloadsShape) {
  const std::string fallback = "您有一条新消息,点击查看";
  struct Case {
    nlohmann::json payload;
    std::string text;
  };
  // An alert object decides alone: its body is used, and an empty body means the fallback even
  // when there is content. With a plain alert string the content is shown, and the string itself
  // never is. Missing or empty content gives the fallback. The doubled braces matter, since
  // nlohmann::json reads a single pair of strings as an array, not an object.
  const Case cases[] = {
      {{{"aps", {{"alert", "推送的提示"}}}, {"content", "正文"}}, "正文"},
      {{{"aps", {{"alert", {{"body", ""}}}}}, {"content", "正文"}}, fallback},
      {{{"aps", {{"alert", {{"body", "提示正文"}}}}}, {"content", "正文"}}, "提示正文"},
      {{{"aps", {{"alert", "推送的提示"}}}}, fallback},
      {{{"content", ""}}, fallback},
      {nlohmann::json::object(), fallback},
  };
  for (const auto& c : cases)
    EXPECT_EQ(remoteNotificationAlertText(c.payload, fallback), c.text) << c.payload.dump();
  // The id may come as text or as a number, and a payload without one gives 0.
  EXPECT_EQ(remoteNotificationMessageId({{"id", "42"}}), 42);
  EXPECT_EQ(remoteNotificationMessageId({{"id", 7}}), 7);
  EXPECT_EQ(remoteNotificationMessageId({{"content", "x"}}), 0);
}

// The sign-in view is left in place here, so nobody is signed in until a test calls signIn.
class Notifications : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launchAndSettle();
  }
  // As after a sign-in (the network stays off: the message request ends at
  // the reachability gate).
  void signIn() {
    session().setAlreadyLanded(true);
    app->removeSignInView();
  }
  // The state must be set before the payload is handed over, because the delegate chooses between
  // asking, opening and doing nothing by the state it finds at that moment.
  void deliver(const nlohmann::json& payload, ApplicationState state) {
    auto& application = Application::shared();
    application.setApplicationState(state);
    app->didReceiveRemoteNotification(application, payload);
  }
  // Null unless a message screen is on top, so the tests use it both as a check and as the way to
  // the screen.
  std::shared_ptr<PushMessageViewController> messageOnTop() const {
    return std::dynamic_pointer_cast<PushMessageViewController>(topOfStack());
  }
};

TEST_F(Notifications, TheTokenIsStoredInItsTextForm) {
  app->didRegisterForRemoteNotificationsWithDeviceToken(
      Application::shared(), std::string("\xde\xad\xbe\xef\x01\x02\x03\x04", 8));
  EXPECT_EQ(session().getDeviceToken(), "deadbeef 01020304");
  // A failed registration must not wipe the token stored earlier.
  app->didFailToRegisterForRemoteNotificationsWithError(Application::shared(), "no service");
  EXPECT_EQ(session().getDeviceToken(), "deadbeef 01020304");
}

TEST_F(Notifications, WhileActiveAnAlertAsksFirst) {
  // The payload carries both an alert string and content, and the alert shows the content.
  // Pressing cancel must open nothing.
  signIn();
  deliver({{"id", 3}, {"aps", {{"alert", "提示"}}}, {"content", "新的活动通知"}},
          ApplicationState::Active);
  auto alert = driver.frontAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "新的活动通知");
  EXPECT_EQ(alert->tag(), AppDelegate::kNotificationAlertTag);
  EXPECT_EQ(alert->title(), "");
  EXPECT_FALSE(messageOnTop());
  ASSERT_TRUE(driver.tapAlertButton("取消"));
  driver.settle();
  EXPECT_FALSE(messageOnTop());
}

TEST_F(Notifications, TwoAlertsInARowEachOpenTheirOwnMessageInTurn) {
  signIn();
  deliver({{"id", 1}, {"content", "第一条"}}, ApplicationState::Active);
  deliver({{"id", 2}, {"content", "第二条"}}, ApplicationState::Active);
  // driver.alerts() holds just the alert on screen, while alertMessages() lists the waiting one as
  // well, in order of arrival.
  ASSERT_EQ(driver.alerts().size(), 1u) << "one at a time";
  EXPECT_EQ(alertMessages(), (std::vector<std::string>{"第一条", "第二条"}));
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  ASSERT_TRUE(messageOnTop());
  EXPECT_EQ(messageOnTop()->messageId(), 1);
  dismissAlerts();  // the second alert, and the layer's "no network"
  driver.settle();
  ASSERT_TRUE(messageOnTop());
  EXPECT_EQ(messageOnTop()->messageId(), 2);
  EXPECT_EQ(messageOnTop()->title(), "消息详情");
  // The second message is loaded into the screen already open, so the stack is still the home root
  // and one message screen.
  EXPECT_EQ(stack()->viewControllers().size(), 2u);
}

TEST_F(Notifications, InTheBackgroundNothingHappensNowOrLater) {
  signIn();
  const nlohmann::json payload = {{"id", 9}, {"content", "后台消息"}};
  deliver(payload, ApplicationState::Background);
  // Time is allowed to pass so that anything put off until later would show up. The payload is
  // kept in notifiInfo all the same.
  driver.wait(6);
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_FALSE(messageOnTop());
  EXPECT_EQ(app->notifiInfo(), payload);
}

TEST_F(Notifications, WhileInactiveTheMessageIsPushedOverTheScreenShown) {
  signIn();
  auto feature = std::make_shared<UINavigationExtends>();
  stack()->pushViewController(feature, false);
  deliver({{"id", "12"}}, ApplicationState::Inactive);
  driver.settle();
  dismissAlerts();
  ASSERT_TRUE(messageOnTop());
  EXPECT_EQ(messageOnTop()->messageId(), 12);
  // Home, the feature screen and the message: the push goes over what the user was looking at and
  // does not replace it.
  EXPECT_EQ(stack()->viewControllers().size(), 3u);
  EXPECT_FALSE(tabbarVisible());
  EXPECT_EQ(app->pushObj(), messageOnTop());
}

TEST_F(Notifications, AMessageScreenOnTopReloadsInPlace) {
  signIn();
  deliver({{"id", 5}}, ApplicationState::Inactive);
  driver.settle();
  dismissAlerts();
  auto first = messageOnTop();
  ASSERT_TRUE(first);
  deliver({{"id", 6}}, ApplicationState::Inactive);
  driver.settle();
  dismissAlerts();
  // Comparing the pointers proves that the same screen was given the new id; a replacement would
  // also show id 6 with a stack of two.
  EXPECT_EQ(messageOnTop(), first);
  EXPECT_EQ(first->messageId(), 6);
  EXPECT_EQ(stack()->viewControllers().size(), 2u);
}

TEST_F(Notifications, WithoutAnIdTheMessageIsZero) {
  signIn();
  // A payload with no id still opens the message screen, with 0 as its id.
  deliver({{"content", "无编号"}}, ApplicationState::Inactive);
  driver.settle();
  dismissAlerts();
  ASSERT_TRUE(messageOnTop());
  EXPECT_EQ(messageOnTop()->messageId(), 0);
}

TEST_F(Notifications, NobodySignedInDropsThePayload) {
  // signIn is left out on purpose. An inactive application then drops the payload at once, whereas
  // an active one still shows its alert, and confirming it opens nothing.
  deliver({{"id", 4}}, ApplicationState::Inactive);
  driver.settle();
  EXPECT_FALSE(messageOnTop());
  deliver({{"id", 4}}, ApplicationState::Active);
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_FALSE(messageOnTop());
}

TEST_F(ShellTest, TheOpenedMessageAsksTheServerForItsId) {
  startServer();
  launchSignedIn("agent01", "123456");
  Application::shared().setApplicationState(ApplicationState::Inactive);
  // The first activity notice of the demo agent.
  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30024}});
  settleRequests();
  auto message = std::dynamic_pointer_cast<PushMessageViewController>(topOfStack());
  ASSERT_TRUE(message);
  // Exactly one request may go out for the opened message. The id arrived as a number in the
  // payload but is sent as text.
  const auto bodies = receivedBodies("5041");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("messageId", ""), "30024");
  EXPECT_EQ(bodies[0].value("userId", ""), "1024");
  // The text appears only after the answer has been received and drawn, so it is waited for
  // instead of being checked once.
  EXPECT_TRUE(waitFor([&] { return driver.findByTextContaining("金秋感恩季") != nullptr; }));
}

// The wallet's gift road ends in its alert; a push arriving then waits behind
// it, and the message it opens is left with nothing over it.
TEST_F(ShellTest, APushAlertWaitsForTheCouponAlertInFront) {
  startServer();
  platform::device::AddressBook::reset();
  // The temporary stream closes at the end of this statement, so the whole contact is on disk
  // before the picker reads it. The reset comes first, or it could undo what is written here.
  std::ofstream(platform::device::AddressBook::contactsFile())
      << "BEGIN:VCARD\nN:王;芳\nTEL;TYPE=CELL:138-1234-5678\nEND:VCARD\n";
  launchSignedIn("agent01", "123456");
  // openScreen finds its screen by name in the registry, so the product screens must be registered
  // before it is called.
  registerProductsScreens();
  std::string error;
  ASSERT_TRUE(kit::openScreen("CouponViewController", nlohmann::json::object(), error)) << error;
  settleRequests();
  driver.settle();
  auto wallet = std::dynamic_pointer_cast<CouponViewController>(topOfStack());
  ASSERT_TRUE(wallet);
  auto cell = driver.find<CouponCell>(
      [](const CouponCell& c) { return c.couponNamelabel->text() == "畅行意外险体验卡"; });
  ASSERT_TRUE(cell) << driver.dump();
  ASSERT_TRUE(driver.tap(cell->bgButton));
  driver.settle();
  // The gift takes three choices in turn: an entry of the coupon panel, then the contact, then the
  // number. Each is settled before the next tap, because the next view only appears as a result of
  // it.
  ASSERT_TRUE(driver.tap(wallet->couponObj()->panel()->viewWithTag(1)));
  driver.settle();
  ASSERT_TRUE(driver.tapText("王芳")) << driver.dump();
  driver.settle();
  ASSERT_TRUE(driver.tapText("138-1234-5678"));
  settleRequests();
  driver.settle();
  const std::string given = "赠险成功，此设备无法发送短信，短信内容已复制";
  // The gift's alert must be the only one before the push arrives, or the order checked below
  // would prove nothing.
  ASSERT_EQ(alertMessages(), std::vector<std::string>{given});

  Application::shared().setApplicationState(ApplicationState::Active);
  app->didReceiveRemoteNotification(Application::shared(),
                                    {{"id", 30024}, {"content", "新的活动通知"}});
  driver.settle();
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), given) << "the push alert waits";
  EXPECT_EQ(alertMessages(), (std::vector<std::string>{given, "新的活动通知"}));
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), "新的活动通知");
  // Confirming the first alert only closes it: the wallet stays on top until the push alert is
  // confirmed in its turn.
  EXPECT_EQ(topOfStack(), wallet);
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  settleRequests();
  driver.settle();
  auto message = std::dynamic_pointer_cast<PushMessageViewController>(topOfStack());
  ASSERT_TRUE(message);
  EXPECT_EQ(message->messageId(), 30024);
  EXPECT_TRUE(alertMessages().empty()) << "nothing comes back over the message";
}

}  // namespace
}  // namespace shelltest
