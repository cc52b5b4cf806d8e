// Where the shell hands over to the message and news screens: a remote
// notification opens, then reloads, the pushed message; the home tile opens
// the news and card menu.
#include "messages/my_information_view_controller.h"
#include "messages/push_message_view_controller.h"
#include "platform/ui/application.h"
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

}  // namespace
}  // namespace messagetest
