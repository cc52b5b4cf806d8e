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

class LeavingPremiumScreens : public screentest::ScreenTest,
                              public ::testing::WithParamInterface<screentest::LeavingRow> {
 protected:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerPremiumScreens();
  }
};

TEST_P(LeavingPremiumScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row);
}

const json kProduct = {
    {"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}, {"isPremToIns", "1"}};

INSTANTIATE_TEST_SUITE_P(
    Premium, LeavingPremiumScreens,
    ::testing::Values(
        screentest::LeavingRow{"KXInsuranceViewController", codes::kCalculableProducts},
        screentest::LeavingRow{"KXCalculationViewController", codes::kProductDefinition, kProduct},
        screentest::LeavingRow{"DepositPremiumDetailViewController", codes::kProductDefinition,
                               kProduct},
        screentest::LeavingRow{"DepositPremiumListViewController", codes::kPrecollectProducts},
        screentest::LeavingRow{"DepositPremiumPolicyListViewController",
                               codes::kPrecollectPolicies},
        screentest::LeavingRow{
            "ConfirmPaymentController", codes::kHolderBankAccounts, {{"proVOObj", kProduct}}}),
    screentest::leavingRowName);

}  // namespace
}  // namespace premiumtest
