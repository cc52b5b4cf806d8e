#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/testing/ui_test.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/sign_in_host.h"
#include "service/session/shared_instance.h"
#include "support/wait_for.h"
#include "tools/agentsim/agentsim_process.h"

namespace requesttest {

// The application delegate as the request layer sees it: a window with a
// sign-in view laid over it, and the agent record handed over.
class FakeAppDelegate : public platform::ui::ApplicationDelegate, public SignInHost {
 public:
  FakeAppDelegate();
  std::shared_ptr<platform::ui::Window> window() const override { return window_; }
  void setAgentObj(std::shared_ptr<AgentVO> agent) override { agentObj = std::move(agent); }
  void removeSignInView() override { signInView->removeFromSuperview(); }

  std::shared_ptr<platform::ui::Window> window_;
  platform::ui::ViewPtr signInView;
  std::shared_ptr<AgentVO> agentObj;
};

// A fresh session and request layer against agentsim on a free port, with a
// short request time-out.
class RequestTest : public platform::ui::UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  SharedInstance& session() { return SharedInstance::sharedInstance(); }
  NetWorkSharedInstance& layer() { return NetWorkSharedInstance::sharedInstance(); }
  // Obtains an app token through "0000" and waits for it.
  void authenticate();
  // Signs the agent in ("5001") with the app token, as the sign-in screen
  // does (an agent's codes need a token the agent signed in with), and
  // fills the session's identity as a signed-in device has it.
  void signIn(const std::string& userName, const std::string& userId, const std::string& password);
  // Service codes agentsim received, in order.
  std::vector<std::string> receivedCodes();
  // Drives the main loop until pred holds (real time, for network answers).
  bool waitFor(const std::function<bool()>& pred, double seconds = testsupport::kWaitSeconds);
  std::vector<std::string> alertMessages() const;

  std::unique_ptr<testenv::AgentSim> sim;
  std::shared_ptr<FakeAppDelegate> app;
};

}  // namespace requesttest
