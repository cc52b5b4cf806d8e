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

struct Leaving {
  const char* className;
  json setup;
  const char* firstCode;  // the request the screen sends as it opens
};

void PrintTo(const Leaving& row, std::ostream* os) {
  *os << row.className;
}

class LeavingCustomerScreens : public CustomerScreenTest,
                               public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingCustomerScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const Leaving& row = GetParam();
  expectLeavingDropsFirstRequest(row.className, row.setup, row.firstCode);
}

INSTANTIATE_TEST_SUITE_P(Customers, LeavingCustomerScreens,
                         ::testing::Values(Leaving{"MyCustomController", json::object(),
                                                   codes::kOnlineCustomers},
                                           Leaving{"AccountDetailViewController",
                                                   {{"userId", 1},
                                                    {"serverCode", codes::kOnlineCustomerPolicies},
                                                    {"paramModel", {{"name", "张三"}}}},
                                                   codes::kOnlineCustomerPolicies},
                                           Leaving{"Revision_PurchasedSController", json::object(),
                                                   codes::kPurchasedPolicies}),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
}  // namespace customertest
