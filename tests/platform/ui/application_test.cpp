/*
 * Drives the shared application object through its life cycle, the opening of addresses, the
 * screen and device values that follow the settings, and the window list. Callbacks, handed-out
 * addresses and log lines are gathered in local vectors, so that order and count are checked along
 * with content. Steps within a test build on each other: an alert has to be closed before the next
 * address is tried, and the environment is put back at the end of the test that changes it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/ui/testing/ui_test.h"
#include "support/child_process.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace platform::ui {
namespace {

// Turns each callback into a word in one vector, so a single comparison shows which calls came,
// how often and in what order.
class LifeCycleLog : public ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(Application& app, const LaunchOptions& options) override {
    // The state is written down during the call because launch() has moved on to Active by the
    // time the test can look. A launch with a URL while still inactive gives "launch url
    // inactive".
    events.push_back(std::string("launch") + (options.count(kLaunchOptionsURL) ? " url" : "") +
                     (app.applicationState() == ApplicationState::Inactive ? " inactive" : ""));
    return true;
  }
  void applicationDidBecomeActive(Application&) override { events.push_back("active"); }
  void applicationWillResignActive(Application&) override { events.push_back("resign"); }
  void applicationDidEnterBackground(Application&) override { events.push_back("background"); }
  void applicationWillEnterForeground(Application&) override { events.push_back("foreground"); }
  bool openURL(Application&, const std::string& url, const std::string&) override {
    events.push_back("open " + url);
    return url.rfind("wx", 0) == 0;
  }
  std::vector<std::string> events;
};

class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, LifeCycleReachesTheDelegateAndTheNotificationCentre) {
  auto& app = Application::shared();
  auto log = std::make_shared<LifeCycleLog>();
  app.setDelegate(log);
  int activations = 0;
  NotificationCenter::defaultCenter().addObserver(this, kApplicationDidBecomeActiveNotification,
                                                  [&](const Notification&) { ++activations; });

  app.launch({{kLaunchOptionsURL, std::string("wx://x")}});
  EXPECT_EQ(app.applicationState(), ApplicationState::Active);
  app.enterBackground();
  EXPECT_EQ(app.applicationState(), ApplicationState::Background);
  app.enterBackground();  // already there: nothing more
  app.enterForeground();
  // launch() gives the first two entries, the first enterBackground() the next two, the second one
  // none, and enterForeground() the last two.
  EXPECT_EQ(log->events, (std::vector<std::string>{"launch url inactive", "active", "resign",
                                                   "background", "foreground", "active"}));
  EXPECT_EQ(activations, 2);
  EXPECT_TRUE(app.handleOpenURL("wx123://pay"));
  EXPECT_FALSE(app.handleOpenURL("other://x"));

  app.setApplicationState(ApplicationState::Background);  // tests set it quietly
  // Six life cycle entries and two opened addresses, the refused one included, make eight; setting
  // the state directly adds none.
  EXPECT_EQ(log->events.size(), 8u);
  app.setApplicationIconBadgeNumber(3);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
  app.registerForRemoteNotificationTypes(kRemoteNotificationTypeBadge |
                                         kRemoteNotificationTypeAlert);
  EXPECT_EQ(app.registeredRemoteNotificationTypes(), 5u);
}

// Web, mail and call addresses go to the desktop; what the desktop has no handler
// for is never silent: the person is told in an alert, and the log says
// what kind of address it was without the address itself.
TEST_F(ApplicationTest, OpenURLHandsWebAndMailOutAndTellsWhatItCannotOpen) {
  auto& app = Application::shared();
  std::vector<std::string> handedOut;
  bool desktopAnswers = true;
  app.setURLOpener([&](const std::string& url) {
    handedOut.push_back(url);
    return desktopAnswers;
  });
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& line) { lines.push_back(line); });
  struct Case {
    std::string url;
    std::string handedOut;  // empty: not handed to the desktop
    std::string told;       // the alert's text; empty: none
  };
  // An address goes out as written, capitals included, except that the "//" after mailto: and tel:
  // is dropped.
  const Case cases[] = {
      {"http://example.com/a?b=c", "http://example.com/a?b=c", ""},
      {"HTTPS://example.com", "HTTPS://example.com", ""},
      {"mailto:a@example.com", "mailto:a@example.com", ""},
      {"mailto://a@example.com", "mailto:a@example.com", ""},
      {"tel://13800138000", "tel:13800138000", ""},
      {"tel:13800138000", "tel:13800138000", ""},
      {"sms://13800138000", "", "此设备无法发送短信"},
      {"itms-apps://store.local/us/app/id1?mt=8", "", "此设备无法打开应用商店"},
      {"javascript:alert(1)", "", "此设备无法打开该地址"},
      {"no scheme", "", "此设备无法打开该地址"},
      {"", "", "此设备无法打开该地址"},
  };
  std::vector<std::string> expectedOut, all;
  for (const auto& c : cases) {
    handedOut.clear();
    const bool handled = !c.handedOut.empty();
    EXPECT_EQ(app.openURL(c.url), handled) << c.url;
    // Asked after openURL() and before handedOut is compared, so the single expected entry also
    // shows that asking does not hand the address out.
    EXPECT_EQ(app.canOpenURL(c.url), handled) << c.url;
    all.push_back(c.url);
    EXPECT_EQ(handedOut,
              handled ? std::vector<std::string>{c.handedOut} : std::vector<std::string>{})
        << c.url;
    auto alert = driver.frontAlert();
    EXPECT_EQ(alert ? alert->message() : "", c.told) << c.url;
    if (alert) {
      EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
      ASSERT_TRUE(driver.tapAlertButton("确定"));
    }
  }
  // The list keeps addresses as the caller wrote them, in order, refused and empty ones included;
  // canOpenURL() adds nothing to it.
  EXPECT_EQ(app.openedURLs(), all);

  // A desktop without a handler for a web, mail or call address: told too.
  desktopAnswers = false;
  EXPECT_FALSE(app.openURL("mailto:a@example.com"));
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), "此设备无法发送邮件");
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  EXPECT_FALSE(app.openURL("tel:13800138000"));
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), "此设备无法拨打电话");
  logSink.end();
  bool loggedCall = false;
  for (const auto& line : lines) {
    // The number may appear in no line, while at least one line must name the kind of address;
    // without that second check an empty log would pass.
    EXPECT_EQ(line.find("13800138000"), std::string::npos) << line;
    loggedCall = loggedCall || line.find("tel: address") != std::string::npos;
  }
  EXPECT_TRUE(loggedCall);
}

// The desktop's own opener, found through PATH: an address goes to it as
// one argument after "--" (never read as an option, whatever it starts
// with once the scheme is passed), and only an address of a scheme that
// passes.
TEST_F(ApplicationTest, TheDesktopsOpenerGetsTheAddressAfterTheEndOfOptions) {
  auto& app = Application::shared();
  app.setURLOpener(nullptr);  // the desktop's own opener
  const std::filesystem::path dir = testenv::freshDir("desktop-opener");
  const std::filesystem::path seen = dir / "argv.txt";
  {
    // The script writes its arguments one per line, then renames the finished file to argv.txt, so
    // the waiting test cannot read half of it. The inner block closes the stream before the script
    // is run.
    std::ofstream opener(dir / "gio");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir / "argv.tmp").string() << "'\nmv '"
           << (dir / "argv.tmp").string() << "' '" << seen.string() << "'\n";
  }
  std::filesystem::permissions(dir / "gio", std::filesystem::perms(0700));
  // Copied into strings before setenv(), which may make pointers from getenv() stale.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* display = std::getenv("DISPLAY");
  const std::string displayBefore = display ? display : "";
  setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
  setenv("DISPLAY", ":99", 1);
  struct Case {
    std::string url;
    std::string argv;  // what the opener got; "": not started
  };
  const Case cases[] = {
      {"https://example.com/a?b=-c", "open\n--\nhttps://example.com/a?b=-c\n"},
      {"http://example.com", "open\n--\nhttp://example.com\n"},
      {"mailto://a@example.com", "open\n--\nmailto:a@example.com\n"},
      {"tel:13800138000", "open\n--\ntel:13800138000\n"},
      {"file:///etc/passwd", ""},
      {"-oProxyCommand=x:y", ""},
      {"sms:13800138000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Removes the last case's result, so a file found below was written for this address.
    std::filesystem::remove(seen);
    EXPECT_EQ(app.openURL(c.url), !c.argv.empty());
    if (!c.argv.empty()) {
      // The opener runs as a process of its own, and openURL() may return before it has written
      // anything, so the file is waited for.
      ASSERT_TRUE(testsupport::waitInRealTime([&] { return std::filesystem::exists(seen); }, 30));
      std::ifstream in(seen);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.argv);
    } else {
      EXPECT_FALSE(std::filesystem::exists(seen));
    }
    driver.settle();
    if (driver.frontAlert()) driver.tapAlertButton("确定");
  }
  setenv("PATH", path.c_str(), 1);
  // The old pointer serves here just to tell whether DISPLAY was set; if it was not, the variable
  // is removed again instead of being left empty.
  if (display)
    setenv("DISPLAY", displayBefore.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

TEST_F(ApplicationTest, ScreenAndSystemComeFromSettings) {
  EXPECT_EQ(Screen::main().bounds(), (Rect{0, 0, 320, 568}));
  EXPECT_EQ(Screen::main().scale(), 2);
  // The status bar takes 20 points off the top, 568 - 20 = 548; hiding it gives them back.
  EXPECT_EQ(Screen::main().applicationFrame(), (Rect{0, 20, 320, 548}));
  Application::shared().setStatusBarHidden(true);
  EXPECT_EQ(Screen::main().applicationFrame(), (Rect{0, 0, 320, 568}));
  EXPECT_EQ(Device::current().systemVersion(), "8.0");

  // The same calls must give new values straight after set(), so a value read earlier may not be
  // held on to.
  Settings::shared().set(setting::kScreenHeight, "480");
  Settings::shared().set(setting::kSystemVersion, "7.1.2");
  EXPECT_EQ(Screen::main().bounds().height(), 480);
  EXPECT_DOUBLE_EQ(Device::current().systemVersionNumber(), 7.1);
  EXPECT_EQ(Device::current().systemMajorVersion(), 7);
  EXPECT_TRUE(Device::current().hasFlatBars());
  Settings::shared().set(setting::kSystemVersion, "6.1");
  EXPECT_FALSE(Device::current().hasFlatBars());
  EXPECT_EQ(std::make_shared<Window>()->frame(), (Rect{0, 0, 320, 480}));
}

TEST_F(ApplicationTest, VisibleWindowsAreOrderedByLevel) {
  auto& app = Application::shared();
  auto high = std::make_shared<Window>();
  // The window with the higher level is shown first and still listed last: the order follows the
  // level, not the time of showing.
  high->setWindowLevel(kWindowLevelStatusBar);
  high->makeKeyAndVisible();
  auto normal = std::make_shared<Window>();
  normal->makeKeyAndVisible();
  auto never = std::make_shared<Window>();
  EXPECT_EQ(app.windows(), (std::vector<WindowPtr>{normal, high}));
  EXPECT_EQ(app.keyWindow(), normal);
  EXPECT_TRUE(normal->isKeyWindow());
  // The vectors compared above were temporaries, so this drops the last owning pointer and the
  // window leaves the list without being hidden first.
  high.reset();  // the application does not keep windows alive
  EXPECT_EQ(app.windows(), (std::vector<WindowPtr>{normal}));
}

}  // namespace
}  // namespace platform::ui
