/*
 * Signs one agent in against one agentsim process per suite and hands that state to the tests
 * through static fields. Suite set-up records the token, key and sign-in answer; test set-up puts
 * them back into the session, signs in again if the last test left them unusable, and installs a
 * new host; test tear-down carries over the token and key the test ended with. The remaining
 * methods drive a screen and compare what it shows with what agentsim logged.
 */
#include "support/screen_fixture.h"

#include <algorithm>
#include <utility>

#include "kit/failure_state.h"
#include "kit/net_activity.h"
#include "kit/request_presenter.h"
#include "kit/screen_registry.h"
#include "kit/tip_view.h"
#include "kit/ui_navigation_extends.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/answer_gate.h"
#include "platform/net/reachability.h"
#include "platform/render/screen_check.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/request/sign_in_session.h"
#include "support/driver_alerts.h"
#include "support/sim_requests.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace screentest {

// The toast is added after the root controller is set, so it lies over the stack's views, and it
// starts hidden. At x 60 and 200 wide it is centred in a width of 320: 60 + 200 + 60.
TestAppHost::TestAppHost()
    : window_(std::make_shared<platform::ui::Window>()),
      toast_(TipView::make(platform::ui::Rect(60, 426, 200, TipView::kHeight))),
      stack(std::make_shared<platform::ui::NavigationController>(
          std::make_shared<platform::ui::ViewController>())) {
  window_->setRootViewController(stack);
  window_->makeKeyAndVisible();
  window_->addSubview(toast_);
  toast_->setHidden(true);
}

// Replaces the screen held before. Null ends here with nothing added to the window; otherwise the
// view is brought to the front, over the toast too.
void TestAppHost::laySignInScreen(std::shared_ptr<platform::ui::ViewController> screen) {
  signIn = std::move(screen);
  if (!signIn) return;
  window_->addSubview(signIn->view());
  window_->bringSubviewToFront(signIn->view());
}

void TestAppHost::removeSignInView() {
  // isViewLoaded() is asked before view(), so a sign-in screen whose view was never loaded is left
  // alone.
  if (signIn && signIn->isViewLoaded()) signIn->view()->removeFromSuperview();
}

// Run for the suite's sign-in and again before each test. It reads the address from sim_, which
// must already be started.
void ScreenTest::pointAtServer() {
  auto& settings = platform::Settings::shared();
  settings.set(platform::setting::kServerBaseUrl, sim_->baseUrl());
  settings.set(platform::setting::kStoreLookupUrl, sim_->baseUrl() + "/lookup");
  // Long enough for agentsim to take in a large body on a loaded machine
  // (a head portrait's upload); no screen test waits for a time-out.
  settings.set(platform::setting::kRequestTimeout, "10");
  platform::Reachability::shared().setSimulatedOffline(false);
}

void ScreenTest::SetUpTestSuite() {
  // The suite's sign-in starts from empty stores of its own, as each test does.
  const auto dir = testenv::freshDir("suite");
  platform::AppPaths::shared().setDataDir(dir);
  platform::Settings::shared().load(dir);
  platform::UserDefaults::resetStandard();
  platform::SecureStore::resetStandard();
  SharedInstance::resetForTesting();
  NetWorkSharedInstance::resetForTesting();
  sim_ = testenv::AgentSim::start(simArguments);
  ASSERT_TRUE(sim_) << "agentsim did not start";
  pointAtServer();
  // This host serves the suite's sign-in and no test: the delegate is cleared at the end, and
  // SetUp installs one of its own.
  auto host = std::make_shared<TestAppHost>();
  platform::ui::Application::shared().setDelegate(host);

  auto& layer = NetWorkSharedInstance::sharedInstance();
  bool authenticated = false;
  layer.appAuthenticate_tokenAndKeyWithSuccessBlock(
      [&](const nlohmann::json&, bool ok) { authenticated = ok; }, nullptr);
  ASSERT_TRUE(testsupport::waitFor([&] { return authenticated; })) << "no app token";

  // Comes after the app token has arrived, since the sign-in sends the session's key along.
  auto answer = signInWithTheSessionsToken();
  ASSERT_TRUE(answer.has_value()) << userName << " could not sign in";
  signInAnswer_ = *answer;
  auto& session = SharedInstance::sharedInstance();
  fillSessionFromSignIn(signInAnswer_, password);
  agentId_ = session.agentId();
  signInEnded_ = false;
  // The stored token is preferred; the one in the session stands in when none was stored.
  appToken_ = session.getStoredAppToken().value_or(session.appToken());
  key_ = session.key();
  // Equal to appToken_ from here on until a test authenticates anew; SetUp compares the two to
  // decide whether the agent must sign in again.
  signedInToken_ = appToken_;
  platform::ui::Application::shared().setDelegate(nullptr);
}

std::optional<nlohmann::json> ScreenTest::signInWithTheSessionsToken() {
  std::optional<nlohmann::json> answer;
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kSignIn, false, false,
      {{"userName", userName},
       {"password", password},
       {"deviceKey", SharedInstance::sharedInstance().key()}},
      [&](const nlohmann::json& result, bool ok) {
        // A refusal leaves the answer empty, so the wait below runs its full time and the caller
        // gets no value, the same as for no answer at all.
        if (ok) answer = result;
      },
      nullptr, [] {});
  testsupport::waitFor([&] { return answer.has_value(); });
  return answer;
}

void ScreenTest::TearDownTestSuite() {
  sim_.reset();
  platform::Settings::shared().clearOverrides();
  NetWorkSharedInstance::resetForTesting();
  SharedInstance::resetForTesting();
}

void ScreenTest::SetUp() {
  UiTest::SetUp();
  // A failed suite set-up can leave sim_ null, and the calls below dereference it.
  ASSERT_TRUE(sim_) << "the suite's SetUpTestSuite did not start agentsim";
  // Each test starts with empty stores and a fresh request layer: the
  // signed-in device's stores and session are put back.
  pointAtServer();
  kit::installRequestPresenter();
  NetWorkSharedInstance::resetForTesting();
  // Token and key go both into the session and into its store, so that code reading either finds
  // the signed-in device's values.
  session().setAppToken(appToken_);
  session().setKey(key_);
  session().setStoredAppToken(appToken_);
  session().setStoredKey(key_);
  fillSessionFromSignIn(signInAnswer_, password);
  host = std::make_shared<TestAppHost>();
  platform::ui::Application::shared().setDelegate(host);
  // A token that a test before this one authenticated (and left) serves the
  // agent once the agent has signed in with it, as on the device; a session
  // that a test before this one ended is refused by the server until the
  // agent signs in again.
  if (appToken_ != signedInToken_ || signInEnded_) {
    // Say the suite signed in with token A and a test authenticated and got B: TearDown keeps B in
    // appToken_ while signedInToken_ is still A, so the next test signs in here with B, and both
    // are B afterwards.
    auto answer = signInWithTheSessionsToken();
    ASSERT_TRUE(answer) << userName << " could not sign in again";
    signInAnswer_ = *answer;
    fillSessionFromSignIn(signInAnswer_, password);
    signedInToken_ = appToken_;
    signInEnded_ = false;
  }
  // Drops a repeated sign-in from the log, so receivedCodes() and receivedBodies() report what the
  // test itself caused.
  sim_->clearRequests();
  platform::ui::Application::shared().layoutIfNeeded();
}

// Checks the overlay at 0.1 seconds into the slide, not after it, because an overlay that goes
// when the slide ends would pass a later look. It must be fully up first, or its absence would
// prove nothing. The last tap finds out whether something unseen still covers the screen below.
void ScreenTest::expectOverlayGoesWithScreenGoingBack(const std::shared_ptr<NetActivity>& overlay) {
  ASSERT_TRUE(overlay);
  driver.settle();
  ASSERT_GT(overlay->presentationAlpha(), 0.99);
  stack()->popViewControllerAnimated(true);
  driver.wait(0.1);
  EXPECT_LT(overlay->presentationAlpha(), 0.01) << "drawn over the arriving screen mid-slide";
  EXPECT_FALSE(driver.find<NetActivity>());
  EXPECT_TRUE(driver.tap(topOfStack()->view())) << "something lies over the screen below";
}

void ScreenTest::useScreenHeight(double points) {
  auto& settings = platform::Settings::shared();
  // Saved on the first call alone. With 568 set before, calls for 480 and then 400 still leave 568
  // to go back to.
  if (!heightBefore_) heightBefore_ = settings.text(platform::setting::kScreenHeight);
  settings.set(platform::setting::kScreenHeight, std::to_string(static_cast<int>(points)));
  // Read after the setting is changed, so that the window takes the new height.
  host->window()->setFrame(platform::ui::Screen::main().bounds());
  platform::ui::Application::shared().layoutIfNeeded();
}

void ScreenTest::TearDown() {
  if (heightBefore_)
    platform::Settings::shared().set(platform::setting::kScreenHeight,
                                     *std::exchange(heightBefore_, std::nullopt));
  // Answers still on their way could change the token, key or agent, so they are let in before
  // these are read below.
  settleRequests();
  // A test that authenticated again (a new sign-in screen does) leaves the
  // newer app token and session key for the next.
  if (auto token = session().getStoredAppToken(); token && !token->empty()) appToken_ = *token;
  if (!session().key().empty()) key_ = session().key();
  // Signed in again as the suite's agent (as an automatic sign-in does), the
  // session serves the next test as it is.
  if (!session().alreadyLanded() || session().agentId() != agentId_) signInEnded_ = true;
  session().setNetTip(nullptr);
  host.reset();
  UiTest::TearDown();
}

std::shared_ptr<platform::ui::ViewController> ScreenTest::openScreenNamed(
    const std::string& className, const nlohmann::json& setup) {
  std::string error;
  auto screen = kit::openScreen(className, setup, error);
  EXPECT_TRUE(screen) << error;
  // A null screen satisfies the condition at once, so a failed opening does not cost the 2
  // seconds. The result is not checked here: a screen that opened but never came to the top is
  // still returned.
  waitFor([this, &screen] { return !screen || topOfStack() == screen; }, 2);
  platform::ui::Application::shared().layoutIfNeeded();
  return screen;
}

bool ScreenTest::waitFor(const std::function<bool()>& pred, double seconds) {
  return testsupport::waitFor(pred, seconds);
}

void ScreenTest::settleRequests() {
  testsupport::settleRequests();
}

std::vector<std::string> ScreenTest::receivedCodes() {
  return testsupport::receivedCodes(sim_.get());
}

std::vector<nlohmann::json> ScreenTest::receivedBodies(const std::string& serviceCode) {
  return testsupport::receivedBodies(sim_.get(), serviceCode);
}

std::vector<std::string> ScreenTest::alertMessages() const {
  return testsupport::alertMessages(driver);
}

void ScreenTest::dismissAlerts() {
  testsupport::dismissAlerts(driver);
}

// Starts from the end of the list, then drags upwards, which is why the distance is negated. The
// wait runs before settleRequests() because the request is sent only after the list's delay;
// settling earlier would find nothing pending.
void ScreenTest::pullPastEnd(const std::shared_ptr<platform::ui::ScrollView>& list, double distance,
                             double seconds) {
  // A negative maximum, say -200 for a list shorter than its frame, becomes 0, so the pull starts
  // from the top.
  list->setContentOffset({0, std::max(0.0, list->maximumContentOffset().y)});
  auto drag = driver.beginDrag(list);
  drag.moveBy(0, -distance);
  drag.release();
  driver.wait(seconds);
  settleRequests();
  driver.settle();
}

bool ScreenTest::isReadable(std::string_view text) const {
  auto view = driver.findByText(text);
  if (!view) return false;
  // With no target view, the bounds are converted to window coordinates, the ones the hit test is
  // given.
  const auto at = view->convertRect(view->bounds(), nullptr);
  auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
  // The hit may be the text's view or a view that holds it, as when a tap on a label lands on its
  // row. A sibling laid over the middle is neither, so the text counts as covered.
  return hit && view->isDescendantOf(hit.get());
}

void ScreenTest::expectSaysWhyAndAsksAgain(const platform::ui::ViewController& screen,
                                           const std::string& reason,
                                           const std::optional<std::vector<std::string>>& alerts,
                                           const std::string& serviceCode) {
  // Compared before the alerts are dismissed below; without a list given, they are dismissed
  // unchecked. An empty list demands that none were shown.
  if (alerts) {
    EXPECT_EQ(alertMessages(), *alerts);
  }
  dismissAlerts();
  // Fatal, because the next line dereferences the answer.
  ASSERT_TRUE(screen.failedAnswer()) << "the screen does not owe a reason";
  EXPECT_EQ(screen.failedAnswer()->reason, reason);
  EXPECT_TRUE(isReadable(reason)) << reason << " is not in sight";
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault == platform::render::ScreenFault::FailureOverControl)
      ADD_FAILURE() << platform::render::describe(finding);
  const auto asked =
      serviceCode.empty() ? std::vector<nlohmann::json>{} : receivedBodies(serviceCode);
  if (!serviceCode.empty()) {
    ASSERT_FALSE(asked.empty()) << "the failed request never reached the server";
  }
  const auto before = sim().requests();
  // Marks where the log ended before the tap. If the last entry has seq 7, the entries from 8 on
  // belong to the retry; with an empty log it is 0, and entries from 1 on count.
  const uint64_t seenUpTo = before.empty() ? 0 : before.back().value("seq", uint64_t{0});
  ASSERT_TRUE(driver.tapText(kit::kRetryText));
  settleRequests();
  driver.settle();
  EXPECT_FALSE(screen.failedAnswer()) << "the retry was not answered";
  // Whatever failed, the retry asks the server again only what was asked
  // before: each of its requests repeats the last one of its code that
  // came before the tap, body and all.
  std::vector<nlohmann::json> retried;
  for (const auto& entry : sim().requests())
    if (entry.value("seq", uint64_t{0}) > seenUpTo && entry.contains("serviceCode"))
      retried.push_back(entry);
  ASSERT_FALSE(retried.empty()) << "the retry asked the server nothing";
  for (const auto& entry : retried) {
    const std::string code = entry["serviceCode"].get<std::string>();
    // Searches from the newest entry back, so a code asked several times, such as for pages 1 and
    // 2, is compared with its latest request, page 2.
    auto earlier = std::find_if(before.rbegin(), before.rend(), [&](const nlohmann::json& e) {
      return e.value("serviceCode", "") == code;
    });
    ASSERT_NE(earlier, before.rend()) << "the retry asks for " << code << ", asked nowhere before";
    EXPECT_EQ(entry.value("body", nlohmann::json()), earlier->value("body", nlohmann::json()))
        << "the retry asks for something else of " << code;
  }
  if (serviceCode.empty()) return;
  const auto now = receivedBodies(serviceCode);
  ASSERT_GT(now.size(), asked.size()) << "the retry did not ask for " << serviceCode << " again";
  // The first body after the tap against the last one before it. With two asked earlier, now[2] is
  // compared with asked[1]; the assertion above guarantees that now[2] exists.
  EXPECT_EQ(now[asked.size()], asked.back()) << "the retry asks for something else";
}

// Null when there is no host, which is the case before SetUp has made one and after TearDown.
std::shared_ptr<platform::ui::ViewController> ScreenTest::topOfStack() const {
  return host && host->stack ? host->stack->topViewController() : nullptr;
}

void PrintTo(const LeavingRow& row, std::ostream* os) {
  *os << row.className;
}

// gtest accepts letters, digits and underscores in a parameterised test's name and wants it unique
// in its suite, so a table must not list the same class twice.
std::string leavingRowName(const ::testing::TestParamInfo<LeavingRow>& info) {
  return info.param.className;
}

void ScreenTest::expectLeavingDropsFirstRequest(const std::string& className,
                                                const nlohmann::json& setup,
                                                const std::string& serviceCode) {
  // A refusal that reached the screen, or the refusal alert of a request
  // still alive, would show this text.
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", serviceCode}, {"fault", "refuse"}, {"message", "迟到的答复"}}));
  // Clears the fault from a destructor because the assertions below return early, and a fault left
  // behind would reach later tests of the suite through the shared agentsim.
  struct ClearFaults {
    ~ClearFaults() { sim().clearFaults(); }
  } clearFaults;
  auto& layer = NetWorkSharedInstance::sharedInstance();
  // Gives the pop something plain to return to. The count taken after it settles is the baseline
  // that the layer must come back to.
  stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
  driver.settle();
  const size_t before = layer.pendingRequestCount();
  std::weak_ptr<platform::ui::ViewController> gone;
  {
    // The gate has to be in place before the screen opens, or the first answer could slip through.
    auto held = platform::AnswerGate::forServiceCode(serviceCode);
    auto screen = openScreen(className, setup);
    ASSERT_TRUE(screen);
    // Waits until the answer itself is held, so the pop happens with the reply ready and not
    // merely with a request sent.
    ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
    EXPECT_GT(layer.pendingRequestCount(), before);
    driver.settle();  // laid out as it shows while it waits

    stack()->popViewControllerAnimated(false);
    EXPECT_EQ(layer.pendingRequestCount(), before) << "the layer still holds the request";
    auto overlay = session().netTip();
    EXPECT_FALSE(overlay && overlay->isShowing()) << "the overlay does not wait for the answer";
    // As it was left: what the keys had moved is put back once it has gone,
    // and the answer arriving after changes nothing more.
    driver.settle();
    // Taken after the pop has settled and before the gate opens, so any difference in the later
    // dump comes from the late answer.
    const std::string left = platform::ui::TestDriver::dumpTree(*screen->view());

    held.open();
    settleRequests();
    driver.settle();
    EXPECT_EQ(platform::ui::TestDriver::dumpTree(*screen->view()), left);
    // A weak reference, so it does not keep the screen alive. The test's own hold ends with this
    // block; if the screen outlives it, something else still owns it.
    gone = screen;
  }
  driver.settle();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(layer.pendingRequestCount(), before);
  EXPECT_TRUE(gone.expired()) << "the screen is still held after it left";
}

}  // namespace screentest
