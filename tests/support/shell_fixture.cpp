/*
 * Runs the app delegate inside a test, with the network switched off or with agentsim answering,
 * and offers ways to wait for it and inspect it. A test prepares first (server, launch marker,
 * credentials) and launches afterwards, so the delegate finds everything in place when it starts.
 * The state is app, sim and several process-wide singletons, which SetUp and TearDown put back
 * between tests.
 */
#include "support/shell_fixture.h"

#include "account/login_view_controller.h"
#include "platform/device/analytics.h"
#include "platform/device/share_service.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_request.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "service/request/net_work_shared_instance.h"
#include "shell/environment_marker.h"
#include "support/driver_alerts.h"
#include "support/sim_requests.h"
#include "support/wait_for.h"

namespace shelltest {

void ShellTest::SetUp() {
  UiTest::SetUp();
  SharedInstance::resetForTesting();
  NetWorkSharedInstance::resetForTesting();
  platform::Reachability::shared().setSimulatedOffline(true);
  platform::device::ShareService::shared().reset();
  platform::device::Analytics::shared().reset();
}

// The order matters: requests settle while the delegate and agentsim still exist, the delegate
// goes before the base fixture is torn down, and the request layer and session are reset last.
void ShellTest::TearDown() {
  settleRequests();
  platform::Reachability::shared().setSimulatedOffline(false);
  platform::Settings::shared().clearOverrides();
  app.reset();
  UiTest::TearDown();
  sim.reset();
  NetWorkSharedInstance::resetForTesting();
  SharedInstance::resetForTesting();
}

void ShellTest::startServer(const std::vector<std::string>& args) {
  sim = testenv::AgentSim::start(args);
  // A failed ASSERT leaves only this function, so a caller that carries on has no server and is
  // still offline.
  ASSERT_TRUE(sim) << "agentsim did not start";
  auto& settings = platform::Settings::shared();
  settings.set(platform::setting::kServerBaseUrl, sim->baseUrl());
  settings.set(platform::setting::kStoreLookupUrl, sim->baseUrl() + "/lookup");
  settings.set(platform::setting::kRequestTimeout, "2");
  // The network opens only after the addresses point at agentsim, so no request can go out to the
  // earlier ones.
  platform::Reachability::shared().setSimulatedOffline(false);
}

void ShellTest::storePreviousLaunch(const std::string& appToken) {
  platform::UserDefaults::standard().setString(kEnvironmentKey, kEnvironmentName);
  if (!appToken.empty()) session().setStoredAppToken(appToken);
}

void ShellTest::rememberAgent(const std::string& userName, const std::string& password) {
  session().setAppUserName(userName);
  session().setAppPassWord(password);
  session().setAutologin(true);
}

void ShellTest::launch(const platform::ui::LaunchOptions& options) {
  app = std::make_shared<AppDelegate>();
  auto& application = platform::ui::Application::shared();
  application.setDelegate(app);
  application.launch(options);
  application.layoutIfNeeded();
}

void ShellTest::launchAndSettle(const platform::ui::LaunchOptions& options) {
  launch(options);
  // With a server the app token marks the end of the wait; without one an alert does, and it is
  // dismissed so that the test does not start behind it.
  if (sim) {
    ASSERT_TRUE(waitFor([this] { return app->requestAppToken(); })) << "no app token";
  } else {
    // Offline, the authentication ends at the layer's alert.
    ASSERT_TRUE(waitFor([this] { return !driver.alerts().empty(); })) << driver.dump();
    dismissAlerts();
  }
}

void ShellTest::launchSignedIn(const std::string& userName, const std::string& password) {
  ASSERT_TRUE(sim) << "startServer() first";
  storePreviousLaunch();
  rememberAgent(userName, password);
  launch();
  // Being landed does not by itself show that the sign-in view has left the window, so both are
  // awaited.
  ASSERT_TRUE(waitFor([this] { return session().alreadyLanded() && !signInViewShown(); }))
      << "the automatic sign-in did not finish";
  settleRequests();
}

bool ShellTest::waitFor(const std::function<bool()>& pred, double seconds) {
  // The qualified name is needed: plain waitFor would find this member and recurse.
  return testsupport::waitFor(pred, seconds);
}

void ShellTest::settleRequests() {
  testsupport::settleRequests();
}

std::vector<std::string> ShellTest::receivedCodes() {
  return testsupport::receivedCodes(sim.get());
}

std::vector<nlohmann::json> ShellTest::receivedBodies(const std::string& serviceCode) {
  return testsupport::receivedBodies(sim.get(), serviceCode);
}

bool ShellTest::setStoreVersion(const std::string& version) {
  if (!sim) return false;
  // Posts straight to agentsim, past the app's request layer, and blocks until the answer is in.
  auto request = platform::HttpRequest::post(sim->baseUrl() + "/_sim/store",
                                             nlohmann::json{{"version", version}}.dump(),
                                             platform::ByteCap::answers(), "application/json");
  return request->startSynchronous().ok();
}

std::shared_ptr<platform::ui::NavigationController> ShellTest::stack() const {
  // Null while there is no tab bar controller, but tabs() dereferences app, so launch() must have
  // run.
  return tabs() ? tabs()->currentStack() : nullptr;
}

std::shared_ptr<platform::ui::ViewController> ShellTest::topOfStack() const {
  auto nav = stack();
  return nav ? nav->topViewController() : nullptr;
}

bool ShellTest::tabbarVisible() const {
  return tabs() && tabs()->tabbar() && !tabs()->tabbar()->isHidden();
}

bool ShellTest::signInViewShown() const {
  auto login = app ? app->logObj() : nullptr;
  // A view that is loaded but off the window counts as not shown.
  return login && login->isViewLoaded() && login->viewIfLoaded()->window() != nullptr;
}

std::vector<std::string> ShellTest::alertMessages() const {
  return testsupport::alertMessages(driver);
}

void ShellTest::dismissAlerts() {
  testsupport::dismissAlerts(driver);
}

}  // namespace shelltest
