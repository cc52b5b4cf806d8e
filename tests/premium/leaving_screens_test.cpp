// Leaving a premium screen while its first answer is still out: the request
// is cancelled in the layer, its overlay comes down, and when the answer
// comes after all the screen (still held, as an animation may hold it)
// changes nothing and shows no alert.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "premium/premium_screens.h"
#include "service/request/service_codes.h"
#include "support/screen_fixture.h"

namespace premiumtest {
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

class LeavingPremiumScreens : public screentest::ScreenTest,
                              public ::testing::WithParamInterface<Leaving> {
 protected:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerPremiumScreens();
  }
};

TEST_P(LeavingPremiumScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const Leaving& row = GetParam();
  expectLeavingDropsFirstRequest(row.className, row.setup, row.firstCode);
}

const json kProduct = {
    {"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}, {"isPremToIns", "1"}};

INSTANTIATE_TEST_SUITE_P(
    Premium, LeavingPremiumScreens,
    ::testing::Values(
        Leaving{"KXInsuranceViewController", json::object(), codes::kCalculableProducts},
        Leaving{"KXCalculationViewController", kProduct, codes::kProductDefinition},
        Leaving{"DepositPremiumDetailViewController", kProduct, codes::kProductDefinition},
        Leaving{"DepositPremiumListViewController", json::object(), codes::kPrecollectProducts},
        Leaving{"DepositPremiumPolicyListViewController", json::object(),
                codes::kPrecollectPolicies},
        Leaving{"ConfirmPaymentController", {{"proVOObj", kProduct}}, codes::kHolderBankAccounts}),
    [](const auto& info) { return std::string(info.param.className); });

}  // namespace
}  // namespace premiumtest
