#include "support/request_fixture.h"

#include "kit/request_presenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "support/driver_alerts.h"
#include "support/sim_requests.h"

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

void RequestTest::authenticate() {
  bool done = false;
  layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
      [&](const nlohmann::json&, bool ok) { done = ok; }, nullptr);
  ASSERT_TRUE(waitFor([&] { return done; })) << "no app token";
  sim->clearRequests();
}

std::vector<std::string> RequestTest::receivedCodes() {
  return testsupport::receivedCodes(sim.get());
}

bool RequestTest::waitFor(const std::function<bool()>& pred, double seconds) {
  return platform::RunLoop::main().runUntil(pred, seconds);
}

std::vector<std::string> RequestTest::alertMessages() const {
  return testsupport::alertMessages(driver);
}

}  // namespace requesttest
