#include "people.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5004": the policies of one of the calling agent's recommended people
// ("customerId").
nlohmann::json recommendedPolicies(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "customerId"));
  auto index = personIndex(db, agent->agentId, PersonKind::kRecommended, id);
  if (!index) return refused("未查询到客户信息");
  return accepted({{"policyListResponseVO", {{"policyList", personPolicies(*index, id)}}}});
}

}  // namespace agentsim
