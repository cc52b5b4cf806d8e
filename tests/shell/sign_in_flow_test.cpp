// Signing in through the application: the sign-in screen laid over the
// tabs at launch, the home tab and the user header's figures.
#include "account/login_view_controller.h"
#include "account/sign_in_steps.h"
#include "account/top_user_info_view.h"
#include "platform/render/renderer.h"
#include "shell/home_view_controller.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

class SignInFlow : public ShellTest {
 protected:
  // A device that has launched before, on the sign-in screen.
  void openSignInScreen() {
    startServer();
    storePreviousLaunch();
    launchAndSettle();
    ASSERT_TRUE(signInViewShown());
  }
  void signInAs(const std::string& user, const std::string& password, bool remember) {
    signinsteps::typeCredentials(driver, user, password);
    auto box = app->logObj()->checkloginObj();
    if (box->isSelected() != remember) {
      ASSERT_TRUE(driver.tap(box));
    }
    signinsteps::tapSignIn(driver);
    ASSERT_TRUE(waitFor([this] { return !signInViewShown(); })) << alertMessages().size();
    settleRequests();
    driver.settle();
  }
  bool headerShows(const std::string& text) {
    return waitFor([&] {
      auto header = app->topDescView();
      return header->monthPremL()->text() == text;
    });
  }
};

TEST_F(SignInFlow, TheRightPasswordShowsTheHomeTabWithTheHeadersFigures) {
  openSignInScreen();
  signInAs("agent01", "123456", true);
  EXPECT_TRUE(session().alreadyLanded());
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(topOfStack()));
  EXPECT_TRUE(app->agentObj());

  ASSERT_TRUE(headerShows("125000"));
  auto header = app->topDescView();
  EXPECT_EQ(header->nameL()->text(), "张三丰 您好");
  EXPECT_EQ(header->month_FYCL()->text(), "38000");
  // The 23 rows of 我的团队 add to 998206.2: the header shows its whole yuan.
  EXPECT_EQ(header->month_TeamPremL()->text(), "998206");
  EXPECT_TRUE(waitFor([&] {
    auto image = header->headerView()->image();
    return image && image->pixelWidth() == 120;
  })) << "the head picture did not arrive";
  EXPECT_EQ(receivedBodies("5091").size(), 1u);
  platform::render::writeScreenSnapshot(testing::TempDir() + "home_with_header.png");
}

TEST_F(SignInFlow, TheHeaderAsksNothingBeforeASignIn) {
  openSignInScreen();
  settleRequests();
  const auto codes = receivedCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "5091"), 0);
  EXPECT_TRUE(alertMessages().empty());
}

}  // namespace
}  // namespace shelltest
