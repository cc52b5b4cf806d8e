// The application as it starts, looked at by the screen check: the home tab
// under its tab bar once the agent has signed in, and with the store's
// upgrade tip laid over the window. The tab bar's pictures and the tip are
// the shell's; nothing there may be faint, cut or out of reach beyond what
// the design asks for.
#include <gtest/gtest.h>

#include "kit/load_new_app_tip_controller.h"
#include "kit/version_update_class.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/foundation/settings.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "screen_check_tally.h"
#include "shell/home_view_controller.h"
#include "support/shell_fixture.h"
#include "whole_in_sight.h"

namespace {

class HomeScreenCheck : public shelltest::ShellTest {
 protected:
  std::vector<std::string> findings() {
    platform::ui::Application::shared().layoutIfNeeded();
    return tally.check("home", "home tab");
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
// use, and the tip itself reads. A faint text planted on the home screen
// passes only while the tip lies over it.
TEST_F(HomeScreenCheck, TheUpgradeTipIsTheFrontLayer) {
  startServer({"--store-version", "1.1.0"});
  launchAndSettle();
  app->removeSignInView();
  std::shared_ptr<HomeViewController> home;
  std::shared_ptr<platform::ui::View> dimming;
  ASSERT_TRUE(waitFor([&] {
    home = std::dynamic_pointer_cast<HomeViewController>(
        tabs()->arrayViewcontrollers()[0].viewController->viewControllers().front());
    auto check = home ? home->veresionObj() : nullptr;
    auto tip = check ? check->loadTip() : nullptr;
    dimming = tip ? tip->dimming() : nullptr;
    return dimming && dimming->window();
  }));
  settleRequests();
  driver.settle();
  auto faint = std::make_shared<platform::ui::Label>(platform::ui::Rect(20, 200, 200, 24));
  faint->setText("历史缴费明细");
  faint->setTextColor(platform::ui::Color::withWhite(0.97));
  faint->setBackgroundColor(platform::ui::Color::whiteColor());
  home->view()->addSubview(faint);
  driver.settle();
  const auto found = findings();
  EXPECT_TRUE(found.empty()) << joined(found);

  // Without the tip, the text is the home screen's and is found.
  dimming->setHidden(true);
  driver.settle();
  const auto bare = findings();
  ASSERT_EQ(bare.size(), 1u) << joined(bare);
  EXPECT_NE(bare[0].find("LowContrast"), std::string::npos) << bare[0];
  EXPECT_NE(bare[0].find("历史缴费明细"), std::string::npos) << bare[0];
  dimming->setHidden(false);
  faint->removeFromSuperview();
}

// Each tab's root under its tab bar and the user header, at 568 and 480
// points: the screen check finds nothing, and the message hub shows all its
// tiles between the header and the tab bar without a drag.
class TabRootsCheck : public HomeScreenCheck, public ::testing::WithParamInterface<double> {};

TEST_P(TabRootsCheck, EachTabReadsAndWorksAndTheHubShowsEveryTile) {
  const std::string height = std::to_string(static_cast<int>(GetParam()));
  platform::Settings::shared().set(platform::setting::kScreenHeight, height);
  startServer();
  launchSignedIn();
  settleRequests();
  driver.settle();
  ASSERT_EQ(platform::ui::Screen::main().bounds().height(), GetParam());
  for (int tab = 1; tab <= 4; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab) + " at " + height);
    ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(tab)));
    settleRequests();
    driver.settle();
    const auto found = findings();
    EXPECT_TRUE(found.empty()) << joined(found);
  }
  auto hub = std::dynamic_pointer_cast<VirelanPenViewController>(topOfStack());
  ASSERT_TRUE(hub);
  ASSERT_EQ(hub->moduleObj().size(), 9u);
  const auto outOfSight = apptest::notWholeInSight(*hub->scrollView());
  EXPECT_TRUE(outOfSight.empty()) << joined(outOfSight);
}

INSTANTIATE_TEST_SUITE_P(Heights, TabRootsCheck, ::testing::Values(568.0, 480.0),
                         [](const auto& info) { return std::to_string(int(info.param)); });

}  // namespace
