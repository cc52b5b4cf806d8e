// The store version check: the comparison, the silent check of the home
// screen, the user-started check, and the upgrade tip.
#include "account/more_view_controller.h"
#include "kit/load_new_app_tip_controller.h"
#include "kit/version_update_class.h"
#include "platform/foundation/settings.h"
#include "platform/net/reachability.h"
#include "platform/render/host_input.h"
#include "platform/ui/application.h"
#include "shell/home_view_controller.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

using Parts = std::optional<std::vector<std::string>>;

TEST(VersionComparison, TableOfCases) {
  struct Case {
    const char* store;
    const char* local;
    int result;
  };
  const Case cases[] = {
      {"1.2.1", "1.2", 1},                         // the local version gets its third part "0"
      {"1.2", "1.2.0", 2},                         // equal
      {"1.10.0", "1.9.0", 1},                      // parts compare as numbers
      {"1.2.9", "1.3.0", 3},                       // older
      {"1.0.7", "1.0.7", 2},   {"2", "1.0.0", 4},  // one part: not comparable
      {"1.2.3.4", "1.2.3", 4},                     // four parts
      {"1.2.3", "1", 4},       {"1.2b.0", "1.2a.1", 3},  // leading digits only
      {"x.0.1", "0.0.0", 1},                             // no digits read 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VersionUpdateClass::appStoreArr(VersionUpdateClass::versionParts(c.store),
                                              VersionUpdateClass::versionParts(c.local)),
              c.result)
        << c.store << " vs " << c.local;
  }
  EXPECT_EQ(VersionUpdateClass::appStoreArr(std::nullopt, Parts({"1", "0", "0"})), 4);
  EXPECT_EQ(VersionUpdateClass::versionParts("1.2"), (std::vector<std::string>{"1", "2", "0"}));
}

class VersionCheck : public ShellTest {
 protected:
  // The tip over the window, if one is shown.
  std::shared_ptr<LoadNewAppTipController> tip() const {
    auto home = std::dynamic_pointer_cast<HomeViewController>(
        tabs()->arrayViewcontrollers()[0].viewController->viewControllers().front());
    auto check = home ? home->veresionObj() : nullptr;
    auto shown = check ? check->loadTip() : nullptr;
    return shown && shown->dimming() && shown->dimming()->window() ? shown : nullptr;
  }
  // The More screen's user-started check, on the home stack.
  std::shared_ptr<MoreViewController> startUserCheck() {
    auto more = MoreViewController::make();
    stack()->pushViewController(more, false);
    more->checkVersion();
    waitFor([&] { return !driver.alerts().empty(); });
    return more;
  }
  void launchWithStoreVersion(const std::string& version) {
    startServer({"--store-version", version});
    launchAndSettle();
    app->removeSignInView();
  }
};

TEST_F(VersionCheck, ANewerStoreVersionLaysTheTipOverTheWindow) {
  launchWithStoreVersion("1.1.0");
  ASSERT_TRUE(waitFor([&] { return tip() != nullptr; }));
  auto shown = tip();
  auto window = app->window();
  EXPECT_EQ(window->subviews().back(), shown->dimming());
  EXPECT_EQ(shown->dimming()->frame(), window->bounds());
  EXPECT_EQ(shown->view()->center(), (platform::ui::Point{160, 284}));
  EXPECT_TRUE(session().getNeedGrade());

  ASSERT_TRUE(driver.tap(shown->upgradeBut()));
  EXPECT_FALSE(tip());
  const auto& opened = platform::ui::Application::shared().openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "itms-apps://store.local/us/app/id1000000001?mt=8");
  // The desktop has no store: the person is told, not left wondering.
  ASSERT_TRUE(driver.frontAlert());
  EXPECT_EQ(driver.frontAlert()->message(), "此设备无法打开应用商店");
}

TEST_F(VersionCheck, TheDimmedAreaOrThePanelCloseTheTipWithoutOpeningAnything) {
  launchWithStoreVersion("2.0.0");
  ASSERT_TRUE(waitFor([&] { return tip() != nullptr; }));
  auto shown = tip();
  ASSERT_TRUE(driver.tapAt({160, 20}));
  EXPECT_FALSE(tip());
  shown->showTip();
  ASSERT_TRUE(tip());
  ASSERT_TRUE(driver.tap(shown->titlelabel()));
  EXPECT_FALSE(tip());
  EXPECT_TRUE(platform::ui::Application::shared().openedURLs().empty());
}

// The desktop's keys: Escape as "以后再说" (closes, opens nothing),
// Return as "立即升级" (closes and opens the store page).
TEST_F(VersionCheck, EscapeClosesTheTipAndReturnUpgrades) {
  launchWithStoreVersion("1.1.0");
  ASSERT_TRUE(waitFor([&] { return tip() != nullptr; }));
  auto shown = tip();
  platform::render::HostInput desktop;
  desktop.key(platform::render::HostKey::Escape);
  driver.settle();
  EXPECT_FALSE(tip()) << "Escape closes the tip";
  EXPECT_TRUE(platform::ui::Application::shared().openedURLs().empty());

  shown->showTip();
  ASSERT_TRUE(tip());
  desktop.key(platform::render::HostKey::Return);
  driver.settle();
  EXPECT_FALSE(tip()) << "Return closes the tip";
  const auto& opened = platform::ui::Application::shared().openedURLs();
  ASSERT_EQ(opened.size(), 1u) << "Return upgrades";
  EXPECT_EQ(opened[0], "itms-apps://store.local/us/app/id1000000001?mt=8");
}

TEST_F(VersionCheck, TheSwitchIsRememberedForTheNextTipOfTheRun) {
  launchWithStoreVersion("1.1.0");
  ASSERT_TRUE(waitFor([&] { return tip() != nullptr; }));
  auto shown = tip();
  EXPECT_FALSE(shown->switchButton()->isSelected());
  ASSERT_TRUE(driver.tap(shown->switchButton()));
  EXPECT_TRUE(shown->switchButton()->isSelected());
  EXPECT_FALSE(session().getNeedGrade());
  ASSERT_TRUE(driver.tap(shown->cancelButton()));
  EXPECT_TRUE(session().needGradeAppTip());

  // The next check stores YES again and shows the tip, its switch selected.
  auto check = std::make_shared<VersionUpdateClass>();
  check->checkVersion();
  ASSERT_TRUE(waitFor([&] { return check->loadTip() != nullptr; }));
  EXPECT_TRUE(check->loadTip()->switchButton()->isSelected());
  check->loadTip()->hiddenTip();
}

TEST_F(VersionCheck, TheSilentCheckShowsNothingWhenTheStoreIsNotNewer) {
  launchWithStoreVersion("1.0.6");
  settleRequests();  // the store's answer has come
  EXPECT_FALSE(tip());
  EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(VersionCheck, TheUserStartedCheckReportsTheLatestVersion) {
  launchWithStoreVersion("1.0.7");
  auto more = startUserCheck();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"已经是最新版本"});
  EXPECT_EQ(more->versionTitle(), "已经是最新版本");
  EXPECT_EQ(VersionUpdateClass::lastResultText(), "已经是最新版本");
  // The overlay of the check is gone.
  EXPECT_FALSE(driver.isShowingText("检测中,请稍候"));
}

TEST_F(VersionCheck, TheUserStartedCheckWithoutResults) {
  launchWithStoreVersion("");
  startUserCheck();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"没有查找到版本信息"});
}

TEST_F(VersionCheck, TheUserStartedCheckWithoutNetwork) {
  launchAndSettle();
  app->removeSignInView();
  startUserCheck();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"没有网络信号"});
}

TEST_F(VersionCheck, TheUserStartedCheckWhenTheLookupFails) {
  launchWithStoreVersion("1.0.7");
  // Nothing listens on this loopback port.
  platform::Settings::shared().set(platform::setting::kStoreLookupUrl, "http://127.0.0.1:9/lookup");
  startUserCheck();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络信号出现问题"});
}

}  // namespace
}  // namespace shelltest
