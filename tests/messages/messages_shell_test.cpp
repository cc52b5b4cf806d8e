// Where the shell hands over to the message and news screens: a remote
// notification opens, then reloads, the pushed message; the home tile opens
// the news and card menu.
#include "messages/my_information_view_controller.h"
#include "messages/push_message_view_controller.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "support/shell_fixture.h"

namespace messagetest {
namespace {

class ShellHandOver : public shelltest::ShellTest {
 protected:
  void answer() {
    driver.settle();
    settleRequests();
    driver.settle();
  }
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(topOfStack());
  }
};

TEST_F(ShellHandOver, NotificationsOpenAndReloadThePushedMessage) {
  startServer();
  launchSignedIn("agent01", "123456");
  using platform::ui::Application;
  Application::shared().setApplicationState(platform::ui::ApplicationState::Inactive);
  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30024}});
  answer();
  auto pushed = top<PushMessageViewController>();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(driver.findByTextContaining("金秋感恩季"));

  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30025}});
  answer();
  EXPECT_EQ(top<PushMessageViewController>(), pushed);
  EXPECT_TRUE(driver.findByTextContaining("海南五日游"));
  EXPECT_FALSE(driver.findByTextContaining("金秋感恩季"));
  const auto bodies = receivedBodies("5041");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1].value("messageId", ""), "30025");
  EXPECT_EQ(bodies[1].value("pageNo", ""), "1");
}

TEST_F(ShellHandOver, TheHomeTileOpensTheNewsMenu) {
  startServer();
  launchSignedIn("agent01", "123456");
  ASSERT_TRUE(driver.tap(driver.findByOutlet("我的资讯")));
  answer();
  auto menu = top<MyInformationViewController>();
  ASSERT_TRUE(menu);
  EXPECT_DOUBLE_EQ(menu->newsPanel()->frame().height(), 251);
  EXPECT_DOUBLE_EQ(menu->cardPanel()->frame().y(), 271);
}

// At 568 and 480 points every tile of the hub shows whole, its title
// included, between the user header and the tab bar, without scrolling.
class HubOnScreen : public ShellHandOver, public ::testing::WithParamInterface<double> {};

TEST_P(HubOnScreen, EveryTileShowsWholeAboveTheTabBar) {
  platform::Settings::shared().set(platform::setting::kScreenHeight,
                                   std::to_string(static_cast<int>(GetParam())));
  startServer();
  launchSignedIn("agent01", "123456");
  ASSERT_EQ(platform::ui::Screen::main().bounds().height(), GetParam());
  ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(4)));
  answer();
  auto hub = top<VirelanPenViewController>();
  ASSERT_TRUE(hub);
  const auto onScreen = [](const platform::ui::View& v) {
    return v.convertRect(v.bounds(), nullptr);
  };
  const double barTop = onScreen(*tabs()->tabbar()).y();
  // The user header lies over the top 150 points of the hub's view.
  const double headerBottom = onScreen(*hub->view()).y() + VirelanPenViewController::kHeaderHeight;
  ASSERT_EQ(hub->moduleObj().size(), 9u);
  for (size_t i = 0; i < hub->moduleObj().size(); ++i) {
    const auto& title = hub->moduleObj()[i].title;
    SCOPED_TRACE(title);
    auto tile =
        std::dynamic_pointer_cast<platform::ui::Button>(hub->ButObj()->viewWithTag(int64_t(i) + 1));
    ASSERT_TRUE(tile);
    const auto frame = onScreen(*tile);
    const auto caption = onScreen(*tile->titleLabel());
    EXPECT_EQ(tile->titleLabel()->text(), title);
    EXPECT_GE(frame.y(), headerBottom);
    EXPECT_LE(frame.maxY(), barTop);
    EXPECT_TRUE(frame.contains(caption)) << platform::ui::toString(caption);
    EXPECT_LE(caption.maxY(), barTop);
    // Seen by a person: the tap on the title lands on the tile.
    auto hit = platform::ui::Application::shared().hitTest(caption.center());
    EXPECT_TRUE(hit && (hit == tile || hit->isDescendantOf(tile.get())));
  }
  EXPECT_LE(hub->scrollView()->contentSize().height, hub->scrollView()->bounds().height())
      << "nothing to scroll to";
}

INSTANTIATE_TEST_SUITE_P(Heights, HubOnScreen, ::testing::Values(568.0, 480.0),
                         [](const auto& info) { return std::to_string(int(info.param)); });

}  // namespace
}  // namespace messagetest
