#pragma once

// Every registered screen opened as its opener would open it: with the setup
// the opener hands it, made of agentsim's demo data (the answers the opener
// had, asked for again), on the stack of a signed-in screen test.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/view_controller.h"
#include "support/screen_fixture.h"

namespace apptest {

// The answer agentsim gives a service code for the body, as a screen
// receives it; an empty object when the request was refused or failed.
using Ask = std::function<nlohmann::json(const std::string& code, const nlohmann::json& body)>;

// The setup a registered class's opener hands it; {} for a class that needs
// nothing from its opener.
nlohmann::json openerSetupOf(const std::string& className, const Ask& ask);

// A screen test with every screen registered as the application registers
// them.
class RegisteredScreenTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite();

 protected:
  nlohmann::json ask(const std::string& code, const nlohmann::json& body);
  nlohmann::json openerSetupOf(const std::string& className);
  // The registered screen pushed on the stack with the setup, laid out, its
  // first requests answered.
  std::shared_ptr<platform::ui::ViewController> openAnswered(const std::string& className,
                                                             const nlohmann::json& setup);
  // A fresh window and stack, as the next test would get them.
  void freshStack();
  // Alerts answered and the stack back at its root, as a test ends.
  void backToRoot();
};

}  // namespace apptest
