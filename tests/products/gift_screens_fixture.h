#pragma once

#include <memory>
#include <string>

#include "support/screen_fixture.h"

namespace producttest {

// A signed-in agent01 against agentsim (once per suite); the area's screens
// registered, for the tests to open by class name.
class GiftScreensTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite();

 protected:
  void waitForAnswers();
  // Pulls the list up past its end and lets the page answer.
  void pullUp(const std::shared_ptr<platform::ui::ScrollView>& list);
  std::string frontAlertText() const;
};

}  // namespace producttest
