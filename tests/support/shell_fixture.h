#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/testing/ui_test.h"
#include "service/session/shared_instance.h"
#include "shell/app_delegate.h"
#include "shell/tabbar_view_controller.h"
#include "support/wait_for.h"
#include "tools/agentsim/agentsim_process.h"

namespace shelltest {

// The application delegate launched as the platform would launch it, on a
// fresh session and request layer. Without startServer() the network is
// switched off (every request ends at the reachability gate); with it,
// agentsim on a free port serves the agent server and the store lookup.
class ShellTest : public platform::ui::UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  SharedInstance& session() { return SharedInstance::sharedInstance(); }
  // Starts agentsim and points the server address and the store lookup at it.
  void startServer(const std::vector<std::string>& args = {});
  // Stores what a device that has launched before holds: this environment's
  // marker and, when given, an app token.
  void storePreviousLaunch(const std::string& appToken = {});
  // Stores remembered credentials with automatic sign-in on.
  void rememberAgent(const std::string& userName, const std::string& password);
  // Creates the application delegate, makes it the application's and
  // launches (the application becomes active).
  void launch(const platform::ui::LaunchOptions& options = {});
  // Launches and waits for the sign-in screen's background authentication
  // to end (its alert dismissed when the network is off).
  void launchAndSettle(const platform::ui::LaunchOptions& options = {});
  // With startServer(): launches with remembered credentials and waits for
  // the automatic sign-in to remove the sign-in view.
  void launchSignedIn(const std::string& userName = "agent01",
                      const std::string& password = "123456");
  // Moves the virtual clock along in small steps while waiting (real time)
  // for answers from other threads, until pred holds.
  bool waitFor(const std::function<bool()>& pred, double seconds = testsupport::kWaitSeconds);
  // Lets every request of the layer answer.
  void settleRequests();

  // Service codes agentsim received, in order, and the bodies of one code.
  std::vector<std::string> receivedCodes();
  std::vector<nlohmann::json> receivedBodies(const std::string& serviceCode);
  // Sets what the store lookup reports.
  bool setStoreVersion(const std::string& version);

  std::shared_ptr<tabbarViewController> tabs() const { return app->viewObj(); }
  // The stack of the tab being shown and its top screen.
  std::shared_ptr<platform::ui::NavigationController> stack() const;
  std::shared_ptr<platform::ui::ViewController> topOfStack() const;
  bool tabbarVisible() const;
  // The sign-in screen's view lies on the window.
  bool signInViewShown() const;
  std::vector<std::string> alertMessages() const;
  void dismissAlerts();

  std::shared_ptr<AppDelegate> app;
  std::unique_ptr<testenv::AgentSim> sim;
};

}  // namespace shelltest
