// Leaving a customer screen while its first answer is still out: the request
// is cancelled in the layer, its overlay comes down, and when the answer
// comes after all the screen (still held, as an animation may hold it)
// changes nothing and shows no alert.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "customer_fixture.h"
#include "service/request/service_codes.h"

namespace customertest {
namespace {

using nlohmann::json;
namespace codes = service::codes;

class LeavingCustomerScreens : public CustomerScreenTest,
                               public ::testing::WithParamInterface<screentest::LeavingRow> {};

TEST_P(LeavingCustomerScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row);
}

INSTANTIATE_TEST_SUITE_P(
    Customers, LeavingCustomerScreens,
    ::testing::Values(screentest::LeavingRow{"MyCustomController", codes::kOnlineCustomers},
                      screentest::LeavingRow{"AccountDetailViewController",
                                             codes::kOnlineCustomerPolicies,
                                             {{"userId", 1},
                                              {"serverCode", codes::kOnlineCustomerPolicies},
                                              {"paramModel", {{"name", "张三"}}}}},
                      screentest::LeavingRow{"Revision_PurchasedSController",
                                             codes::kPurchasedPolicies}),
    screentest::leavingRowName);

}  // namespace
}  // namespace customertest
