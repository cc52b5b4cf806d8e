#pragma once

// The inquiry screens against agentsim: the suite's signed-in demo agent,
// the virtual clock at today's date (the demo data is dated from today), and
// helpers to push a screen and to wait for its answers.
#include <memory>
#include <string>

#include "platform/ui/navigation_controller.h"
#include "support/screen_fixture.h"

namespace policytest {

// Keeps a view's picture under the test's data folder (and under
// AGENT_SNAPSHOT_DIR when set).
void keepView(platform::ui::View& view, const std::string& name);

class PolicyScreenTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite();

 protected:
  void SetUp() override;

  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    stack()->pushViewController(screen, false);
    driver.settle();
    return screen;
  }
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(topOfStack());
  }
  void answer() {
    settleRequests();
    driver.settle();
  }
  std::shared_ptr<platform::ui::View> outlet(const char* name) { return driver.findByOutlet(name); }
  // The last body of a code, without the credentials the layer adds.
  nlohmann::json lastBody(const std::string& code);
  // Keeps the screen's picture under the test's data folder (and under
  // AGENT_SNAPSHOT_DIR when set).
  void keepScreen(const std::string& name);
};

}  // namespace policytest
