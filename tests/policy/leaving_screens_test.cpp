// Leaving a policy screen while its first answer is still out: the request
// is cancelled in the layer, its overlay comes down, and when the answer
// comes after all the screen (still held, as an animation may hold it)
// changes nothing and shows no alert.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "policy_fixture.h"
#include "service/request/service_codes.h"

namespace policytest {
namespace {

using nlohmann::json;
namespace codes = service::codes;

class LeavingPolicyScreens : public PolicyScreenTest,
                             public ::testing::WithParamInterface<screentest::LeavingRow> {};

TEST_P(LeavingPolicyScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row);
}

INSTANTIATE_TEST_SUITE_P(
    Policy, LeavingPolicyScreens,
    ::testing::Values(
        screentest::LeavingRow{"InsuranceManagementViewController", codes::kApplicationsByStatus},
        screentest::LeavingRow{"DetailInsuranceController",
                               codes::kApplicationProgress,
                               {{"proposalDic", {{"policyId", "300101"}}}, {"typeId", 1}}},
        screentest::LeavingRow{"HuiFangFanKuiViewController", codes::kReturnVisitFeedback}),
    screentest::leavingRowName);

}  // namespace
}  // namespace policytest
