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

struct Leaving {
  const char* className;
  json setup;
  const char* firstCode;  // the request the screen sends as it opens
};

void PrintTo(const Leaving& row, std::ostream* os) {
  *os << row.className;
}

class LeavingPolicyScreens : public PolicyScreenTest,
                             public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingPolicyScreens, TheFirstRequestIsCancelledAndItsAnswerChangesNothing) {
  const Leaving& row = GetParam();
  expectLeavingDropsFirstRequest(row.className, row.setup, row.firstCode);
}

INSTANTIATE_TEST_SUITE_P(Policy, LeavingPolicyScreens,
                         ::testing::Values(Leaving{"InsuranceManagementViewController",
                                                   json::object(), codes::kApplicationsByStatus},
                                           Leaving{"DetailInsuranceController",
                                                   {{"proposalDic", {{"policyId", "300101"}}},
                                                    {"typeId", 1}},
                                                   codes::kApplicationProgress},
                                           Leaving{"HuiFangFanKuiViewController", json::object(),
                                                   codes::kReturnVisitFeedback}),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
}  // namespace policytest
