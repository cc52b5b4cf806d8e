#pragma once

#include <memory>
#include <string>

#include "support/screen_fixture.h"

namespace producttest {

// A signed-in agent01 against agentsim (once per suite), with a screen of
// the area pushed on the test's navigation stack.
class GiftScreensTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite();

 protected:
  // Pushes the screen (not animated) and lets its first requests answer.
  void push(const std::shared_ptr<platform::ui::ViewController>& screen);
  void waitForAnswers();
  // Pulls the list up past its end and lets the page answer.
  void pullUp(const std::shared_ptr<platform::ui::ScrollView>& list);
  std::string frontAlertText() const;
};

}  // namespace producttest
