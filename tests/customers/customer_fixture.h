#pragma once

// The customer screens against agentsim: the suite's signed-in demo agent
// (agent01), empty customer caches and no scripted lists or faults at the
// start of each test, screens opened by class name.
#include <memory>
#include <string>

#include "customers/revision_my_customer_controller.h"
#include "support/screen_fixture.h"

namespace customertest {

class CustomerScreenTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite();

 protected:
  void SetUp() override;

  // Lets the screens lay out, the requests answer and the answers show.
  void waitForAnswers();
  // The customer book as the home tile opens it, its first answers shown.
  std::shared_ptr<Revision_MyCustomerController> openBook();
  // How many requests of the code agentsim received in this test.
  size_t sent(const std::string& code) { return receivedBodies(code).size(); }
};

}  // namespace customertest
