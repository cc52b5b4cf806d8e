#pragma once

#include <memory>
#include <string>

#include "shell/shell_fixture.h"

namespace producttest {

// A signed-in agent01 against agentsim, with a screen of the area pushed on
// the stack of the tab on show.
class GiftScreensTest : public shelltest::ShellTest {
 protected:
  void SetUp() override;
  // Pushes the screen (not animated) and lets its first requests answer.
  void push(const std::shared_ptr<platform::ui::ViewController>& screen);
  void waitForAnswers();
  // Pulls the list up past its end and lets the page answer.
  void pullUp(const std::shared_ptr<platform::ui::ScrollView>& list);
  std::string frontAlertText() const;
  // How many requests of the code agentsim has had since the last call of
  // this or clearRequests.
  size_t countOf(const std::string& serviceCode);
};

}  // namespace producttest
