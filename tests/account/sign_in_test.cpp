// The main road against agentsim: the sign-in screen, the user header's
// figures, the More screen and sign-out.
#include "account/login_view_controller.h"
#include "account/more_view_controller.h"
#include "account/top_user_info_view.h"
#include "platform/foundation/user_defaults.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_field.h"
#include "service/data/customer_models.h"
#include "service/data/data_base_shared_instance.h"
#include "shell/home_view_controller.h"
#include "shell/tabbar_view.h"
#include "shell/tabbar_view_controller.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

// Runs the whole application against the simulated server, from launch through sign-in to the home
// tab, the header's figures and sign-out. The order in openSignInScreen counts: the server starts
// and the earlier launch is stored before the application launches. Tests then act through the
// driver on whatever screen is up and read the outcome from the session, the customer cache, the
// views and the requests received. signInAs finds the remember-me box through app->logObj(), so a
// test that lays a second sign-in screen must hand it to the application first.
class SignIn : public ShellTest {
 protected:
  // A device that has launched before, on the sign-in screen.
  void openSignInScreen() {
    startServer();
    storePreviousLaunch();
    launchAndSettle();
    ASSERT_TRUE(signInViewShown());
  }
  // Null when the outlet is not on screen or is not a text field.
  std::shared_ptr<platform::ui::TextField> field(const char* outlet) {
    return std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet(outlet));
  }
  // Both fields are emptied first because a remembered agent's credentials may already stand in
  // them. An empty argument leaves its field blank, which is how the checks for missing input get
  // their state.
  void typeCredentials(const std::string& user, const std::string& password) {
    auto name = field("usernameObj");
    auto secret = field("passwordObj");
    ASSERT_TRUE(name && secret) << driver.dump();
    name->setText("");
    secret->setText("");
    if (!user.empty()) ASSERT_TRUE(driver.typeInto(name, user));
    if (!password.empty()) ASSERT_TRUE(driver.typeInto(secret, password));
  }
  void tapSignIn() {
    ASSERT_TRUE(driver.tap(driver.findByOutlet("loginsubmitObj"))) << driver.dump();
  }
  void signInAs(const std::string& user, const std::string& password, bool remember) {
    typeCredentials(user, password);
    auto box = app->logObj()->checkloginObj();
    // Tapping toggles, so a box that already stands as asked is left alone.
    if (box->isSelected() != remember) ASSERT_TRUE(driver.tap(box));
    tapSignIn();
    // The screen goes only when the server has accepted the sign-in; on a refusal this wait fails
    // and reports how many alerts are up.
    ASSERT_TRUE(waitFor([this] { return !signInViewShown(); })) << alertMessages().size();
    settleRequests();
    driver.settle();
  }
  // Polls until the month's premium reads as given, since the figures arrive some time after the
  // sign-in. The header is fetched anew at each try, so one that is replaced meanwhile is still
  // found.
  bool headerShows(const std::string& text) {
    return waitFor([&] {
      auto header = app->topDescView();
      return header->monthPremL()->text() == text;
    });
  }
  // Writes past the server, directly into the cache, so the count a test expects rests on this one
  // record alone.
  void cacheCustomer(const std::string& name) {
    auto record = std::make_shared<Old_Prospective_CuModel>();
    record->name = name;
    ModelList<Old_Prospective_CuModel> list{record};
    DataBaseSharedInstance::sharedInstance().addNewContent(list,
                                                           DataBaseSharedInstance::kOldCustomers);
  }
  size_t cachedCustomers() {
    return DataBaseSharedInstance::sharedInstance()
        .getContentDataBaseIndex(DataBaseSharedInstance::kOldCustomers)
        .size();
  }
};

TEST_F(SignIn, ChecksTheUserNameBeforeThePasswordAndSendsNothing) {
  openSignInScreen();
  for (auto [user, password, message] :
       {std::tuple{"", "", "请输入用户名"}, std::tuple{"", "123456", "请输入用户名"},
        std::tuple{"agent01", "", "请输入密码"}}) {
    typeCredentials(user, password);
    tapSignIn();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{message}) << user << "/" << password;
    dismissAlerts();
  }
  // Gives a stray request time to arrive before its absence is checked.
  settleRequests();
  EXPECT_TRUE(receivedBodies("5001").empty());
}

TEST_F(SignIn, AWrongPasswordShowsTheServersMessageAndChangesNothing) {
  openSignInScreen();
  typeCredentials("agent01", "wrong");
  tapSignIn();
  ASSERT_TRUE(waitFor([this] { return !driver.alerts().empty(); }));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"密码错误,请重新输入"});
  dismissAlerts();
  EXPECT_TRUE(signInViewShown());
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_EQ(field("usernameObj")->text(), "agent01");
  EXPECT_FALSE(session().getAppUserName());
  const auto bodies = receivedBodies("5001");
  // Exactly one request also shows that a refused sign-in is not tried again by itself.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("userName", ""), "agent01");
  EXPECT_FALSE(bodies[0].contains("userId"));
}

TEST_F(SignIn, TheRightPasswordShowsTheHomeTabWithTheHeadersFigures) {
  openSignInScreen();
  signInAs("agent01", "123456", true);
  EXPECT_TRUE(session().alreadyLanded());
  EXPECT_EQ(session().userName(), "张三丰");
  EXPECT_EQ(session().userId(), "1024");
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeViewController>(topOfStack()));
  EXPECT_EQ(session().getAppUserName(), "agent01");
  EXPECT_EQ(session().getAppPassWord(), "123456");
  EXPECT_TRUE(session().getAutologin());
  // The password stays out of the plain user defaults.
  EXPECT_FALSE(platform::UserDefaults::standard().hasKey("apppassword"));

  // Waits for one figure of the header; the name and the other figures below are then read once,
  // without waiting.
  ASSERT_TRUE(headerShows("125000"));
  auto header = app->topDescView();
  EXPECT_EQ(header->nameL()->text(), "张三丰 您好");
  EXPECT_EQ(header->month_FYCL()->text(), "38000");
  EXPECT_EQ(header->month_TeamPremL()->text(), "960000");
  // The picture is waited for on its own, as it can arrive later than the figures. Its width of
  // 120 pixels tells it from a picture of another size shown before it.
  EXPECT_TRUE(waitFor([&] {
    auto image = header->headerView()->image();
    return image && image->pixelWidth() == 120;
  })) << "the head picture did not arrive";
  EXPECT_EQ(receivedBodies("5091").size(), 1u);
  platform::render::writeScreenSnapshot(testing::TempDir() + "home_with_header.png");
}

TEST_F(SignIn, AnUntickedBoxStoresTheFlagOffAndKeepsTheEarlierCredentials) {
  // The steps of openSignInScreen are written out here because the credentials have to be stored
  // after the earlier launch is set up and before the application starts and fills the fields.
  startServer();
  storePreviousLaunch();
  session().setAppUserName("agent01");
  session().setAppPassWord("123456");
  launchAndSettle();
  EXPECT_EQ(field("usernameObj")->text(), "agent01");
  EXPECT_EQ(field("passwordObj")->text(), "123456");
  EXPECT_FALSE(app->logObj()->checkloginObj()->isSelected());
  // Signing in as another agent with the box clear must not replace the stored name, which stays
  // agent01.
  signInAs("agent03", "111111", false);
  EXPECT_FALSE(session().getAutologin());
  EXPECT_EQ(session().getAppUserName(), "agent01");
}

TEST_F(SignIn, TheHeaderAsksNothingBeforeASignIn) {
  openSignInScreen();
  // Without this a header request still under way would escape the count of 0.
  settleRequests();
  const auto codes = receivedCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "5091"), 0);
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(SignIn, SignOutEmptiesTheCacheAndShowsAnEmptySignInScreen) {
  openSignInScreen();
  signInAs("agent01", "123456", true);
  cacheCustomer("王五");
  ASSERT_EQ(cachedCustomers(), 1u);
  // Taken before the sign-out, to show afterwards that the tab controller was replaced and not
  // reused.
  auto oldTabs = tabs();
  auto more = MoreViewController::make();
  stack()->pushViewController(more, true);
  driver.settle();
  EXPECT_EQ(more->moreArray(), (std::vector<std::string>{"账号信息", "个人信息", "意见反馈",
                                                         "问卷调查", "上传头像", "修改密码"}));
  ASSERT_TRUE(driver.tap(driver.findByText("注销"))) << driver.dump();
  ASSERT_TRUE(waitFor([this] { return signInViewShown(); })) << alertMessages().size();
  driver.settle();
  EXPECT_EQ(cachedCustomers(), 0u);
  EXPECT_NE(tabs(), oldTabs);
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_EQ(session().getAppUserName(), "");
  EXPECT_EQ(field("usernameObj")->text(), "");
  EXPECT_EQ(field("passwordObj")->text(), "");
  EXPECT_TRUE(app->logObj()->checkloginObj()->isSelected()) << "the box keeps the stored flag";
  EXPECT_EQ(receivedBodies("5023").size(), 1u);
  // Nothing goes with the previous agent's credentials after "5023", and no
  // unread mark of theirs is left for the next agent.
  settleRequests();
  const auto codes = receivedCodes();
  const auto signOut = std::find(codes.begin(), codes.end(), "5023");
  // The search starts at the sign-out's own request, so a "5065" sent earlier, while the agent was
  // signed in, is allowed. It relies on the count above, which shows that a "5023" is in the list.
  EXPECT_EQ(std::find(signOut, codes.end(), "5065"), codes.end());
  auto messagesIcon =
      std::dynamic_pointer_cast<platform::ui::ImageView>(tabs()->tabbar()->viewWithTag(4));
  ASSERT_TRUE(messagesIcon && messagesIcon->image());
  EXPECT_EQ(messagesIcon->image()->name(), "homePage_newsUnpass.png");
}

TEST_F(SignIn, ASecondAgentDoesNotSeeTheFirstAgentsCustomers) {
  openSignInScreen();
  signInAs("agent01", "123456", false);  // not remembered
  cacheCustomer("王五");
  // The device is handed over: the next launch shows the sign-in screen.
  app->logObj()->view()->removeFromSuperview();
  auto login = std::make_shared<LoginViewController>();
  // The application must know the new controller before signInAs runs, which reads the box from
  // app->logObj().
  app->setLogObj(login);
  app->window()->addSubview(login->view());
  driver.settle();
  signInAs("agent03", "111111", false);
  // The one customer stored under agent01 is gone once agent03 is in, though nobody signed out.
  EXPECT_EQ(cachedCustomers(), 0u);
}

TEST_F(SignIn, TheSameAgentAgainKeepsTheCache) {
  openSignInScreen();
  signInAs("agent01", "123456", true);
  cacheCustomer("王五");
  auto login = std::make_shared<LoginViewController>();
  app->setLogObj(login);
  app->window()->addSubview(login->view());
  driver.settle();
  signInAs("agent01", "123456", true);
  // Counterpart of the test above: with the same name both times the record survives the second
  // sign-in.
  EXPECT_EQ(cachedCustomers(), 1u);
}

TEST_F(SignIn, FocusingThePasswordRaisesTheViewAndReturnPutsItBack) {
  openSignInScreen();
  auto view = app->logObj()->view();
  ASSERT_TRUE(driver.tap(field("passwordObj")));
  driver.settle();
  EXPECT_EQ(view->frame().y(), LoginViewController::kRaisedY);
  // Moving from one field to the other must neither lower the view nor raise it a second time, so
  // the same y is expected after both taps.
  ASSERT_TRUE(driver.tap(field("usernameObj")));
  driver.settle();
  EXPECT_EQ(view->frame().y(), LoginViewController::kRaisedY) << "a raised view stays raised";
  ASSERT_TRUE(driver.pressReturn());
  driver.settle();
  EXPECT_EQ(view->frame().y(), 0);
  platform::render::writeScreenSnapshot(testing::TempDir() + "sign_in.png");
}

}  // namespace
}  // namespace shelltest
