// The sign-in screen against agentsim, laid over the window as at a launch:
// the checks of the fields, the server's answers, the remember-me box, the
// customer cache across agents, and sign-out from the More screen.
#include "account/account_screens.h"
#include "account/login_view_controller.h"
#include "account/more_view_controller.h"
#include "account/sign_in_steps.h"
#include "kit/net_activity.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_input.h"
#include "platform/render/renderer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "service/data/customer_models.h"
#include "service/data/data_base_shared_instance.h"
#include "support/screen_fixture.h"
#include "support/text_geometry.h"

namespace {

using signinsteps::field;
using signinsteps::tapSignIn;
using signinsteps::typeCredentials;

// Drives the sign-in screen by taps, typing and key presses, then checks the alerts, the session,
// the customer cache and the requests the simulated server received. Most tests lay a fresh
// LoginViewController through openSignInScreen, which waits for the app token, and go on with
// signInAs or the shared steps of signinsteps. Credentials that the screen is to show must be in
// the session before it is laid. The two tests of a late authentication lay the screen themselves,
// since openSignInScreen would wait until the state they need is over. SignInHandover runs one
// body over pairs of agents.
class SignIn : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAccountScreens();
  }

 protected:
  // The device as after a launch: nobody signed in, a new sign-in screen over
  // the window, its app authentication ended.
  void openSignInScreen() {
    session().setAlreadyLanded(false);
    // Cleared before the screen is laid, so that the wait below sees this screen's authentication
    // end and not a flag left by an earlier one.
    host->requestAppToken = false;
    host->laySignInScreen(std::make_shared<LoginViewController>());
    driver.settle();
    ASSERT_TRUE(waitFor([this] { return host->requestAppToken; })) << "no app token";
    ASSERT_TRUE(signInViewShown());
  }
  // Null when the host holds no sign-in screen or one of another type. The callers use the result
  // unchecked, so a screen must have been laid first.
  std::shared_ptr<LoginViewController> login() const {
    return std::dynamic_pointer_cast<LoginViewController>(host->signIn);
  }
  // Being laid is not enough: the view must be loaded and stand in a window. The order matters, as
  // viewIfLoaded() is only followed once isViewLoaded() has said yes.
  bool signInViewShown() const {
    auto screen = host->signIn;
    return screen && screen->isViewLoaded() && screen->viewIfLoaded()->window() != nullptr;
  }
  // Signs in and returns once the screen has gone and the requests that follow have ended, so a
  // test can check the session and the cache straight away. It is for credentials the server
  // accepts; a refusal fails at the wait.
  void signInAs(const std::string& user, const std::string& password, bool remember) {
    typeCredentials(driver, user, password);
    auto box = login()->checkloginObj();
    // A tap flips the box, and the box may start ticked or not depending on the stored flag, so it
    // is tapped only when it differs from what is asked.
    if (box->isSelected() != remember) {
      ASSERT_TRUE(driver.tap(box));
    }
    tapSignIn(driver);
    ASSERT_TRUE(waitFor([this] { return !signInViewShown(); })) << alertMessages().size();
    settleRequests();
    driver.settle();
  }
  // Puts one record straight into the customer cache without asking the server, so that a test
  // knows the exact count: 1 while the cache is kept, 0 once it is emptied.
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
  // The first row leaves both fields empty and expects only the user name's message, which shows
  // that this check comes first and stops the second.
  for (auto [user, password, message] :
       {std::tuple{"", "", "请输入用户名"}, std::tuple{"", "123456", "请输入用户名"},
        std::tuple{"agent01", "", "请输入密码"}}) {
    typeCredentials(driver, user, password);
    tapSignIn(driver);
    // The whole list is compared, so a second alert beside the expected one fails too.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{message}) << user << "/" << password;
    // The next row expects exactly one message, so this one must be gone before it starts.
    dismissAlerts();
  }
  // A request sent by mistake could still be on its way; letting requests end first makes the
  // empty list below mean that none was sent.
  settleRequests();
  EXPECT_TRUE(receivedBodies("5001").empty());
}

TEST_F(SignIn, AWrongPasswordShowsTheServersMessageAndChangesNothing) {
  openSignInScreen();
  typeCredentials(driver, "agent01", "wrong");
  tapSignIn(driver);
  ASSERT_TRUE(waitFor([this] { return !driver.alerts().empty(); }));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"密码错误,请重新输入"});
  dismissAlerts();
  EXPECT_TRUE(signInViewShown());
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_EQ(field(driver, "usernameObj")->text(), "agent01");
  // No name is stored at all here, unlike after a sign-out, which leaves an empty one.
  EXPECT_FALSE(session().getAppUserName());
  const auto bodies = receivedBodies("5001");
  // An ASSERT, because the lines below index the first body and must not run on an empty list.
  ASSERT_EQ(bodies.size(), 1u);
  // With the default "", a body lacking the key fails the comparison instead of throwing.
  EXPECT_EQ(bodies[0].value("userName", ""), "agent01");
  EXPECT_FALSE(bodies[0].contains("userId"));
}

// Guessing is bounded per user name: after a few wrong passwords the alert
// tells the agent how long to wait, in the server's words.
TEST_F(SignIn, GuessingLocksTheNameAndTheAlertSaysHowLongToWait) {
  openSignInScreen();
  std::vector<std::string> said;
  // Tries 000000 to 000004 under a name that no other test here signs in with, so the lock does
  // not fall on agent01. Only the first and last messages are checked, which leaves open at which
  // attempt the lock sets in.
  for (int i = 0; i < 5; ++i) {
    typeCredentials(driver, "guesser", "00000" + std::to_string(i));
    tapSignIn(driver);
    ASSERT_TRUE(waitFor([this] { return !driver.alerts().empty(); }));
    said.push_back(alertMessages().back());
    dismissAlerts();
  }
  EXPECT_EQ(said.front(), "密码错误,请重新输入");
  EXPECT_EQ(said.back(), "密码错误次数过多,请5分钟后再试");
  EXPECT_TRUE(signInViewShown());
  EXPECT_FALSE(session().alreadyLanded());
}

// A sign-in whose answer is lost or unreadable says why; nothing changes.
TEST_F(SignIn, ALostSignInSaysWhyAndChangesNothing) {
  openSignInScreen();
  for (const auto& [fault, message] :
       {std::pair{"drop", "网络异常"}, std::pair{"garbage", "服务器返回的数据无法读取"}}) {
    SCOPED_TRACE(fault);
    // One fault is armed for one "5001" answer, so each round has to arm its own before the tap.
    ASSERT_TRUE(sim().setFault({{"serviceCode", "5001"}, {"fault", fault}, {"times", 1}}));
    typeCredentials(driver, "agent01", "123456");
    tapSignIn(driver);
    ASSERT_TRUE(waitFor([this] { return !driver.alerts().empty(); }));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{message});
    dismissAlerts();
    EXPECT_TRUE(signInViewShown());
    EXPECT_FALSE(session().alreadyLanded());
  }
}

// A tap before the start-up authentication has answered waits for it and
// then signs in; nothing says the authentication failed.
TEST_F(SignIn, ATapBeforeTheAuthenticationHasAnsweredSignsInAfterIt) {
  session().setAlreadyLanded(false);
  // Both the stored token and the one in the session go, so the start-up has to ask the server for
  // a new one and the stall below has a request to act on.
  session().removeStoredAppToken();
  session().setAppToken("");
  sim().setFault({{"serviceCode", "0000"}, {"fault", "stall"}, {"seconds", 1}, {"times", 1}});
  host->requestAppToken = false;
  host->laySignInScreen(std::make_shared<LoginViewController>());
  driver.settle();
  typeCredentials(driver, "agent01", "123456");
  tapSignIn(driver);
  // The tap is expected to fail: the overlay lies over the button while the first sign-in is
  // waiting.
  EXPECT_FALSE(driver.tap(driver.findByOutlet("loginsubmitObj")))
      << "the sign-in's overlay takes a second tap";
  EXPECT_EQ(alertMessages(), std::vector<std::string>{});
  ASSERT_TRUE(waitFor([this] { return !signInViewShown(); })) << alertMessages().size();
  settleRequests();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{});
  EXPECT_TRUE(session().alreadyLanded());
  EXPECT_EQ(receivedBodies("0000").size(), 1u) << "the start-up's authentication serves the tap";
  EXPECT_EQ(receivedBodies("5001").size(), 1u) << "one sign-in for two taps";
}

// The tap is answered at once: while the authentication is still out (its
// answer held at a gate) the sign-in's overlay is up, and it goes when the
// sign-in has ended.
TEST_F(SignIn, ATapBeforeTheAuthenticationShowsTheSignInOverlayAtOnce) {
  session().setAlreadyLanded(false);
  session().removeStoredAppToken();
  session().setAppToken("");
  // The gate is set before the screen is laid, so that the first authentication answer already
  // meets it. Unlike a stall of one second, it holds until the test opens it, so the checks in
  // between do not depend on timing.
  auto gate = platform::AnswerGate::forServiceCode("0000");
  host->requestAppToken = false;
  host->laySignInScreen(std::make_shared<LoginViewController>());
  driver.settle();
  // From here the authentication is known to be out, with its answer held, when the tap comes.
  ASSERT_TRUE(waitFor([&] { return gate.holding() == 1; }));
  typeCredentials(driver, "agent01", "123456");
  tapSignIn(driver);
  driver.settle();
  // Kept in a variable so that this same overlay can be asked again after the sign-in, when the
  // session may hold another one or none.
  auto overlay = session().netTip();
  ASSERT_TRUE(overlay && overlay->isShowing()) << "nothing shows while the token is out";
  EXPECT_EQ(overlay->labelText(), LoginViewController::kSigningInText);
  // The sign-in request itself has to wait for the token, so nothing may reach the server before
  // the gate opens.
  EXPECT_TRUE(receivedBodies("5001").empty());
  gate.open();
  ASSERT_TRUE(waitFor([this] { return !signInViewShown(); })) << alertMessages().size();
  settleRequests();
  driver.settle();
  EXPECT_FALSE(overlay->isShowing());
  EXPECT_FALSE(session().netTip() && session().netTip()->isShowing());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{});
  EXPECT_EQ(receivedBodies("5001").size(), 1u);
}

TEST_F(SignIn, TheRightPasswordFillsTheSessionAndRemembersTheAgent) {
  openSignInScreen();
  signInAs("agent01", "123456", true);
  EXPECT_TRUE(session().alreadyLanded());
  EXPECT_EQ(session().userName(), "张三丰");
  EXPECT_EQ(session().userId(), "1024");
  EXPECT_TRUE(host->agentObj);
  EXPECT_EQ(session().getAppUserName(), "agent01");
  EXPECT_EQ(session().getAppPassWord(), "123456");
  EXPECT_TRUE(session().getAutologin());
  // The password stays out of the plain user defaults.
  EXPECT_FALSE(platform::UserDefaults::standard().hasKey("apppassword"));
}

TEST_F(SignIn, AnUntickedBoxStoresTheFlagOffAndKeepsTheEarlierCredentials) {
  // Stored before the screen is laid, since the new screen fills its fields from them.
  session().setAppUserName("agent01");
  session().setAppPassWord("123456");
  openSignInScreen();
  EXPECT_EQ(field(driver, "usernameObj")->text(), "agent01");
  EXPECT_EQ(field(driver, "passwordObj")->text(), "123456");
  // Stored credentials alone do not tick the box; its state comes from the separate flag, which is
  // not set here. signInAs below therefore has nothing to tap.
  EXPECT_FALSE(login()->checkloginObj()->isSelected());
  signInAs("agent03", "111111", false);
  EXPECT_FALSE(session().getAutologin());
  EXPECT_EQ(session().getAppUserName(), "agent01");
}

TEST_F(SignIn, SignOutEmptiesTheCacheAndShowsAnEmptySignInScreen) {
  openSignInScreen();
  signInAs("agent01", "123456", true);
  cacheCustomer("王五");
  ASSERT_EQ(cachedCustomers(), 1u);
  auto more = openScreen<MoreViewController>("MoreViewController");
  ASSERT_TRUE(more);
  EXPECT_EQ(more->moreArray(), (std::vector<std::string>{"账号信息", "个人信息", "意见反馈",
                                                         "问卷调查", "上传头像", "修改密码"}));
  // The old controller is kept to tell the new sign-in screen from it: sign-out lays another
  // controller instead of showing this one again.
  const auto first = host->signIn;
  ASSERT_TRUE(driver.tap(driver.findByText("注销"))) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return host->signIn != first && signInViewShown(); }))
      << alertMessages().size();
  driver.settle();
  EXPECT_EQ(cachedCustomers(), 0u);
  EXPECT_EQ(host->newTabControllers, 1) << "a new tab controller replaces the old";
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_EQ(session().getAppUserName(), "");
  EXPECT_EQ(field(driver, "usernameObj")->text(), "");
  EXPECT_EQ(field(driver, "passwordObj")->text(), "");
  EXPECT_TRUE(login()->checkloginObj()->isSelected()) << "the box keeps the stored flag";
  EXPECT_EQ(receivedBodies("5023").size(), 1u);
}

// The device handed from one agent to the next (or back to the same one):
// the customer cache goes only when the agent changes.
struct Handover {
  // Becomes the test's name through the last argument of the instantiation, so it must be unique
  // and hold only letters and digits.
  const char* name;
  const char* first;
  const char* firstPassword;
  bool firstRemembered;
  const char* second;
  const char* secondPassword;
  bool secondRemembered;
  // Rows expected in the cache at the end, out of the one that the test stores between the two
  // sign-ins.
  size_t cachedAfter;
};

// GoogleTest finds this by the argument's type and prints the row's name in failures instead of
// the bytes of the struct.
void PrintTo(const Handover& row, std::ostream* os) {
  *os << row.name;
}

class SignInHandover : public SignIn, public ::testing::WithParamInterface<Handover> {};

TEST_P(SignInHandover, TheCacheGoesOnlyWithAnotherAgent) {
  const Handover& row = GetParam();
  openSignInScreen();
  signInAs(row.first, row.firstPassword, row.firstRemembered);
  cacheCustomer("王五");
  // The next launch shows the sign-in screen.
  host->laySignInScreen(std::make_shared<LoginViewController>());
  driver.settle();
  // No sign-out happens in between, so whatever empties the cache is the second sign-in itself, by
  // comparing agents.
  signInAs(row.second, row.secondPassword, row.secondRemembered);
  EXPECT_EQ(cachedCustomers(), row.cachedAfter);
}

// The first row goes from agent01 to agent03 and expects 0; the second signs in agent01 twice and
// expects the stored customer to remain, 1.
INSTANTIATE_TEST_SUITE_P(Account, SignInHandover,
                         ::testing::Values(
                             // Not remembered: the cache belonged to agent01.
                             Handover{"ASecondAgentDoesNotSeeTheFirstAgentsCustomers", "agent01",
                                      "123456", false, "agent03", "111111", false, 0},
                             Handover{"TheSameAgentAgainKeepsTheCache", "agent01", "123456", true,
                                      "agent01", "123456", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignIn, WhileTypingBothFieldsAndTheSignInButtonStayAboveTheKeyboard) {
  const char* const controls[] = {"usernameObj", "passwordObj", "checkloginObj", "loginsubmitObj"};
  // Kept as text because the height serves twice: as a number for the screen and as part of the
  // snapshot's file name.
  for (const char* height : {"568", "480"}) {
    SCOPED_TRACE(height);
    useScreenHeight(std::stod(height));
    openSignInScreen();
    auto view = login()->view();
    for (const char* typed : {"usernameObj", "passwordObj"}) {
      ASSERT_TRUE(driver.typeInto(field(driver, typed), "a")) << typed;
      driver.settle();
      const auto& keyboard = platform::ui::Keyboard::shared();
      ASSERT_TRUE(keyboard.isVisible());
      for (const char* outlet : controls) {
        auto control = driver.findByOutlet(outlet);
        ASSERT_TRUE(control && control->window());
        // The control's frame is taken in window coordinates, because the form itself moves while
        // typing and a frame within its parent would not show that.
        const auto frame = screentest::frameIn(*control, *control->window());
        EXPECT_GE(frame.y(), platform::ui::Screen::kStatusBarHeight) << typed << ": " << outlet;
        // The y axis runs downwards, so the control's lower edge must not pass the keyboard's
        // upper edge.
        EXPECT_LE(frame.maxY(), keyboard.frame().y()) << typed << ": " << outlet;
      }
    }
    platform::render::writeScreenSnapshot(testing::TempDir() + "sign_in_typing_" + height + ".png");
    ASSERT_TRUE(driver.pressReturn());
    driver.settle();
    EXPECT_EQ(view->frame().y(), 0);
    // Takes this screen away so that the next height starts with a form laid out for it.
    host->removeSignInView();
  }
}

TEST_F(SignIn, WithoutOnScreenKeysTheFormStaysWhereItIs) {
  openSignInScreen();
  auto view = login()->view();
  // The whole frame is compared later, so a change of size would fail as well as a shift.
  const auto before = view->frame();
  // Typing on the desktop's keys: Tab goes round the fields, nothing moves.
  platform::ui::Keyboard::shared().setHardwareKeyboard(true);
  platform::render::HostInput desktop;
  for (const char* outlet : {"usernameObj", "passwordObj", "usernameObj"}) {
    desktop.key(platform::render::HostKey::Tab);
    driver.settle();
    EXPECT_TRUE(field(driver, outlet)->isEditing()) << outlet;
    EXPECT_EQ(view->frame(), before) << outlet;
  }
}

TEST_F(SignIn, TabAndShiftTabGoRoundTheUserNameAndPassword) {
  openSignInScreen();
  auto user = field(driver, "usernameObj");
  auto password = field(driver, "passwordObj");
  ASSERT_TRUE(user && password);
  platform::render::HostInput desktop;
  const struct {
    bool shift;
    std::shared_ptr<platform::ui::TextField> focused;
  } steps[] = {{false, user}, {false, password}, {false, user}, {true, password}};
  for (const auto& step : steps) {
    desktop.key(platform::render::HostKey::Tab, {.shift = step.shift});
    driver.settle();
    EXPECT_TRUE(step.focused->isEditing()) << step.focused->outletName();
  }
  // Text goes to whichever field has the focus, so this proves that the password field really
  // receives the keys and does not merely report that it is editing.
  desktop.text("531864");
  EXPECT_EQ(password->text(), "531864");
}

// At a desktop's keys the user name takes the first keys typed, at the
// start and after 注销; Return in the password field signs in.
TEST_F(SignIn, AtTheDesktopTheFirstKeysGoToTheUserNameAndReturnSignsIn) {
  // Set before the screen is laid, because the focus on the user name is expected as soon as it
  // appears, without any tap.
  platform::ui::Keyboard::shared().setHardwareKeyboard(true);
  openSignInScreen();
  driver.settle();
  auto user = field(driver, "usernameObj");
  auto password = field(driver, "passwordObj");
  ASSERT_TRUE(user && password);
  EXPECT_TRUE(user->isEditing()) << "the first keys at the start go nowhere";
  user->setText("");
  password->setText("");
  platform::render::HostInput desktop;
  desktop.text("agent01");
  desktop.key(platform::render::HostKey::Tab);
  desktop.text("123456");
  EXPECT_EQ(user->text(), "agent01");
  desktop.key(platform::render::HostKey::Return);
  ASSERT_TRUE(waitFor([this] { return !signInViewShown(); })) << "Return did not sign in";
  settleRequests();
  driver.settle();
  EXPECT_EQ(receivedBodies("5001").size(), 1u);

  auto more = openScreen<MoreViewController>("MoreViewController");
  ASSERT_TRUE(more);
  const auto first = host->signIn;
  ASSERT_TRUE(driver.tap(driver.findByText("注销")));
  ASSERT_TRUE(waitFor([&] { return host->signIn != first && signInViewShown(); }));
  driver.settle();
  auto again = field(driver, "usernameObj");
  // The field must belong to the new screen; the old one is still held by this test and would
  // otherwise pass for it.
  ASSERT_TRUE(again && again != user);
  EXPECT_TRUE(again->isEditing()) << "the first keys after 注销 go nowhere";
  desktop.text("agent02");
  EXPECT_EQ(again->text(), "agent02");
}

}  // namespace
