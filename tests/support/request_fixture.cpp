/*
 * Gives each test its own agentsim, session and request layer, and wraps the asynchronous sign-in
 * calls so that a test can treat them as blocking steps. Set-up resets the two singletons, starts
 * the server, points the settings at it and installs a delegate; tear-down undoes this once
 * pending answers are in. A test that needs an agent calls authenticate() before signIn(), because
 * the second sends the session's key.
 */
#include "support/request_fixture.h"

#include <optional>

#include "kit/request_presenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "support/driver_alerts.h"
#include "support/sim_requests.h"
#include "support/wait_for.h"

namespace requesttest {

FakeAppDelegate::FakeAppDelegate()
    : window_(std::make_shared<platform::ui::Window>()),
      signInView(std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 320, 568})) {
  window_->makeKeyAndVisible();
  window_->addSubview(signInView);
}

void RequestTest::SetUp() {
  UiTest::SetUp();
  kit::installRequestPresenter();
  SharedInstance::resetForTesting();
  NetWorkSharedInstance::resetForTesting();
  platform::Reachability::shared().setSimulatedOffline(false);
  sim = testenv::AgentSim::start();
  // The next line needs the process's address, so a failed start ends set-up here, and gtest then
  // skips the test body but still runs TearDown.
  ASSERT_TRUE(sim) << "agentsim did not start";
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kRequestTimeout, "1");
  app = std::make_shared<FakeAppDelegate>();
  platform::ui::Application::shared().setDelegate(app);
}

void RequestTest::TearDown() {
  // Let answers still on their way arrive before the session goes.
  waitFor([this] { return layer().pendingRequestCount() == 0; }, 5);
  platform::Reachability::shared().setSimulatedOffline(false);
  platform::Settings::shared().clearOverrides();
  app.reset();
  UiTest::TearDown();
  NetWorkSharedInstance::resetForTesting();
  SharedInstance::resetForTesting();
}

// Only a successful answer sets done, so a refusal shows up as a wait that ran out. The server's
// log is cleared at the end so that receivedCodes() starts after this exchange.
void RequestTest::authenticate() {
  bool done = false;
  layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [&](const nlohmann::json&, bool ok) { done = ok; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return done; })) << "no app token";
  sim->clearRequests();
}

void RequestTest::signIn(const std::string& userName, const std::string& userId,
                         const std::string& password) {
  // Three states: no value means unanswered, false refused, true accepted. The wait ends on either
  // answer, and the two assertions report them apart.
  std::optional<bool> signedIn;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), service::codes::kSignIn, false, false,
      {{"userName", userName}, {"password", password}, {"deviceKey", session().key()}},
      [&](const nlohmann::json&, bool ok) { signedIn = ok; }, nullptr, [] {});
  ASSERT_TRUE(waitFor([&] { return signedIn.has_value(); })) << userName << " was not answered";
  ASSERT_TRUE(*signedIn) << userName << " could not sign in";
  // Reached after an accepted sign-in alone; the identity comes from the arguments, not from the
  // answer.
  session().setAlreadyLanded(true);
  session().setUserId(userId);
  session().setPassword(password);
  sim->clearRequests();
}

std::vector<std::string> RequestTest::receivedCodes() {
  return testsupport::receivedCodes(sim.get());
}

bool RequestTest::waitFor(const std::function<bool()>& pred, double seconds) {
  return testsupport::waitFor(pred, seconds);
}

std::vector<std::string> RequestTest::alertMessages() const {
  return testsupport::alertMessages(driver);
}

}  // namespace requesttest
