// The application as it starts, looked at by the screen check: the home tab
// under its tab bar once the agent has signed in, and with the store's
// upgrade tip laid over the window. The tab bar's pictures and the tip are
// the shell's; nothing there may be faint, cut or out of reach beyond what
// the design asks for.
#include <gtest/gtest.h>

#include "kit/load_new_app_tip_controller.h"
#include "kit/version_update_class.h"
#include "screen_check_tally.h"
#include "shell/home_view_controller.h"
#include "support/shell_fixture.h"

namespace {

class HomeScreenCheck : public shelltest::ShellTest {
 protected:
  std::vector<std::string> findings() {
    platform::ui::Application::shared().layoutIfNeeded();
    return tally.check("home");
  }
  static std::string joined(const std::vector<std::string>& lines) {
    return apptest::ScreenCheckTally::joined(lines);
  }
  apptest::ScreenCheckTally tally;
};

TEST_F(HomeScreenCheck, TheHomeTabAndItsTabBarReadAndWork) {
  startServer();
  launchSignedIn();
  settleRequests();
  driver.settle();
  const auto found = findings();
  EXPECT_TRUE(found.empty()) << joined(found);
  const auto allowedButUnmet = tally.unmet("home tab");
  EXPECT_TRUE(allowedButUnmet.empty()) << joined(allowedButUnmet);
}

// The tip is the front layer: the home screen under its dimming is out of
// use, and the tip itself reads.
TEST_F(HomeScreenCheck, TheUpgradeTipIsTheFrontLayer) {
  startServer({"--store-version", "1.1.0"});
  launchAndSettle();
  app->removeSignInView();
  ASSERT_TRUE(waitFor([&] {
    auto home = std::dynamic_pointer_cast<HomeViewController>(
        tabs()->arrayViewcontrollers()[0].viewController->viewControllers().front());
    auto check = home ? home->veresionObj() : nullptr;
    auto tip = check ? check->loadTip() : nullptr;
    return tip && tip->dimming() && tip->dimming()->window();
  }));
  settleRequests();
  driver.settle();
  const auto found = findings();
  EXPECT_TRUE(found.empty()) << joined(found);
}

}  // namespace
