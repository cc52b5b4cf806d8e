// Start-up: the environment marker, what the window shows, the launch payload.
#include "account/login_view_controller.h"
#include "account/top_user_info_view.h"
#include "kit/tip_view.h"
#include "messages/push_message_view_controller.h"
#include "platform/device/analytics.h"
#include "platform/device/push_service.h"
#include "platform/device/share_service.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "shell/environment_marker.h"
#include "shell/home_view_controller.h"
#include "shell/remote_notification_payload.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

// An absent marker and a stored empty one are separate rows: nullopt writes no key at all, while
// an empty string is written. The token and the automatic sign-in have their own expectations
// because one can survive without the other.
struct MarkerCase {
  const char* name;
  std::optional<std::string> marker;
  bool tokenKept;
  bool autologinKept;
};

class EnvironmentMarker : public ShellTest, public ::testing::WithParamInterface<MarkerCase> {};

// The stored marker, token and automatic sign-in are put in place first, then the check runs
// directly, without a launch. Whatever marker was found, the current environment name must be
// stored afterwards, so a later check sees a match.
TEST_P(EnvironmentMarker, DecidesWhatSurvivesFromTheStoredMarker) {
  const auto& c = GetParam();
  auto& defaults = platform::UserDefaults::standard();
  if (c.marker) defaults.setString(kEnvironmentKey, *c.marker);
  // Both values are stored before the check, so a value found missing or false afterwards was
  // cleared by the check and not simply never set.
  session().setStoredAppToken("token-of-before");
  session().setAutologin(true);

  checkEnvironmentMarker();

  EXPECT_EQ(defaults.stringForKey(kEnvironmentKey), kEnvironmentName);
  EXPECT_EQ(session().getStoredAppToken().has_value(), c.tokenKept);
  EXPECT_EQ(session().getAutologin(), c.autologinKept);
  // What the marker decided reached the file.
  platform::UserDefaults reread(defaults.file());
  // A second UserDefaults built on the same file sees only what was written out; a marker held
  // just in memory would pass the check above and fail here.
  EXPECT_EQ(reread.stringForKey(kEnvironmentKey), kEnvironmentName);
}

// A missing or empty marker loses both values, another environment's marker loses the token but
// keeps the automatic sign-in, and the matching marker keeps both. The lambda turns the row's name
// into the test's suffix, so names must be unique and use only letters and digits, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentMarker,
    ::testing::Values(MarkerCase{"Missing", std::nullopt, false, false},
                      MarkerCase{"Empty", std::string(), false, false},
                      MarkerCase{"OtherEnvironment", std::string("测试环境"), false, true},
                      MarkerCase{"ThisEnvironment", std::string(kEnvironmentName), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

using StartUp = ShellTest;

// The two launches depend on each other: the first finds no marker, clears both values and stores
// the marker, and that stored marker is what lets the second launch keep them.
TEST_F(StartUp, FirstLaunchForgetsTheTokenAndTheNextLaunchChangesNothing) {
  session().setStoredAppToken("token-of-before");
  session().setAutologin(true);
  launchAndSettle();
  EXPECT_FALSE(session().getStoredAppToken());
  EXPECT_FALSE(session().getAutologin());
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(kEnvironmentKey), kEnvironmentName);

  // A second launch of the same installation.
  session().setStoredAppToken("token-of-now");
  // Set again because the first launch turned it off; without this the check after the second
  // launch could not show that it is kept.
  session().setAutologin(true);
  launchAndSettle();
  EXPECT_EQ(session().getStoredAppToken(), "token-of-now");
  EXPECT_TRUE(session().getAutologin());
}

TEST_F(StartUp, LaysTheSignInViewOverTheHomeTab) {
  launchAndSettle();
  auto window = app->window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(window->rootViewController(), tabs());
  EXPECT_EQ(tabs()->selection(), 0);
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(topOfStack()));
  // The sign-in view is the front view of the window and covers it.
  ASSERT_TRUE(signInViewShown());
  EXPECT_EQ(window->subviews().back(), app->logObj()->view());
  EXPECT_EQ(app->logObj()->view()->frame(), window->bounds());
  // Below it: the home screen with the user header and the tab bar.
  EXPECT_EQ(topOfStack()->title(), "苇澜人寿");
  EXPECT_EQ(app->topDescView()->superviewPtr(), topOfStack()->viewIfLoaded());
  EXPECT_TRUE(tabbarVisible());
  // The shared toast waits hidden on the window.
  ASSERT_TRUE(app->alertTip());
  // The toast's superview comes back as a plain pointer, hence the comparison with window.get().
  EXPECT_EQ(app->alertTip()->superviewPtr(), window.get());
  EXPECT_TRUE(app->alertTip()->isHidden());
  EXPECT_EQ(platform::ui::Application::shared().registeredRemoteNotificationTypes(), 7u);
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_EQ(session().currentVersion(), "1.0.7");
}

TEST_F(StartUp, SignInScreenAuthenticatesTheApplicationInTheBackground) {
  startServer();
  launchAndSettle();
  EXPECT_TRUE(app->requestAppToken());
  EXPECT_FALSE(session().appToken().empty());
  const auto codes = receivedCodes();
  // An assertion rather than an expectation, because the next two lines index the list and would
  // read past its end if fewer than two requests had arrived.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], "0000");
  EXPECT_EQ(codes[1], "9998");
  // Nobody is signed in: no unread count, no header figures.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "5065"), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "5091"), 0);
}

TEST_F(StartUp, RegistersForPushAndStartsTheSdksWithTheSettingsKeys) {
  // Set before the launch because the sharing service takes its key during start-up; the check
  // below compares against this exact text.
  platform::Settings::shared().set(platform::setting::kShareAppKey, "0123456789ab");
  launchAndSettle();
  driver.settle();
  // The push service hands the token over at the next turn of the run loop.
  const auto token = platform::device::PushService::shared().deviceToken();
  EXPECT_EQ(session().getDeviceToken(), deviceTokenText(token));
  const auto& sharing = platform::device::ShareService::shared();
  EXPECT_EQ(sharing.appKey(), "0123456789ab");
  EXPECT_EQ(sharing.connectors(),
            (std::vector<std::string>{"SinaWeibo", "WeChat", "WeChatTimeline", "SMS", "Mail"}));
  EXPECT_EQ(sharing.weChatAppId(),
            platform::Settings::shared().text(platform::setting::kWechatAppId));
  const auto& analytics = platform::device::Analytics::shared();
  EXPECT_TRUE(analytics.isStarted());
  EXPECT_EQ(analytics.appKey(),
            platform::Settings::shared().text(platform::setting::kAnalyticsAppKey));
  // A URL that the sharing SDK does not know is still answered YES.
  EXPECT_TRUE(platform::ui::Application::shared().handleOpenURL("otherapp://back", "other"));
}

// Builds launch options with a single entry, the payload under the remote notification key, as if
// the application had been started from that notification.
platform::ui::LaunchOptions launchedFrom(const nlohmann::json& payload) {
  return {{platform::ui::kLaunchOptionsRemoteNotification, payload}};
}

// The test types no credentials: it stores a remembered agent and waits until the session has
// landed and the sign-in view is gone. Only then does it look for the message, first absent and
// later on top of the stack.
TEST_F(StartUp, LaunchNotificationOpensItsMessageFiveSecondsLaterWhenSignedInByThen) {
  startServer();
  storePreviousLaunch();
  rememberAgent("agent01", "123456");
  launch(launchedFrom({{"id", 77}, {"aps", {{"alert", "新消息"}}}}));
  ASSERT_TRUE(waitFor([this] { return session().alreadyLanded() && !signInViewShown(); }));
  settleRequests();
  // Being signed in is not enough to open the message; the delay must pass too. This holds only
  // while the sign-in and its requests finish within the five seconds.
  EXPECT_FALSE(std::dynamic_pointer_cast<PushMessageViewController>(topOfStack()));

  ASSERT_TRUE(waitFor([this] {
    return std::dynamic_pointer_cast<PushMessageViewController>(topOfStack()) != nullptr;
  }));
  auto message = std::dynamic_pointer_cast<PushMessageViewController>(topOfStack());
  EXPECT_EQ(message->title(), "消息详情");
  EXPECT_EQ(message->messageId(), 77);
  EXPECT_EQ(app->pushObj(), message);
  settleRequests();
  const auto bodies = receivedBodies("5041");
  ASSERT_EQ(bodies.size(), 1u);
  // The payload's number 77 is the integer 77 on the screen but travels as the text "77". With a
  // string default, value() throws if the field holds a number, so a change of type fails the test
  // as well.
  EXPECT_EQ(bodies[0].value("messageId", ""), "77");
}

TEST_F(StartUp, LaunchNotificationIsDroppedWhenNobodyIsSignedInAfterFiveSeconds) {
  const nlohmann::json payload = {{"id", 5}, {"content", "有新消息"}};
  launchAndSettle(launchedFrom(payload));
  // One second beyond the five-second delay, so the moment for opening the message has passed
  // before the checks.
  driver.wait(6);
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(topOfStack()));
  EXPECT_FALSE(app->pushObj());
  // Dropping the notification means no screen is opened; the payload itself stays stored in the
  // application.
  EXPECT_EQ(app->notifiInfo(), payload);
}

}  // namespace
}  // namespace shelltest
