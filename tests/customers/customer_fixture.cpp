/*
 * Registers the customer screens once per suite and clears the simulator's lists and faults and
 * both customer caches before each test, so nothing a test scripts or caches reaches the next.
 */
#include "customers/customer_fixture.h"

#include "customers/customers_screens.h"
#include "service/data/data_base_shared_instance.h"

namespace customertest {

void CustomerScreenTest::SetUpTestSuite() {
  ScreenTest::SetUpTestSuite();
  // The screens are opened by class name, so their names have to be known before a test's first
  // openScreen.
  registerCustomersScreens();
}

void CustomerScreenTest::SetUp() {
  ScreenTest::SetUp();
  // What an earlier test of the suite scripted or cached does not carry over.
  sim().clearLists();
  sim().clearFaults();
  auto& cache = DataBaseSharedInstance::sharedInstance();
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kOldCustomers);
  cache.clearFormAllInfoWith(DataBaseSharedInstance::kProspectiveCustomers);
}

void CustomerScreenTest::waitForAnswers() {
  driver.settle();
  settleRequests();
  driver.settle();
}

std::shared_ptr<Revision_MyCustomerController> CustomerScreenTest::openBook() {
  auto book = openScreen<Revision_MyCustomerController>("Revision_MyCustomerController");
  waitForAnswers();
  return book;
}

}  // namespace customertest
