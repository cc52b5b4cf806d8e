#include "people.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5053": the policies of one of the calling agent's online customers
// ("customerId").
nlohmann::json onlineCustomerPolicies(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "customerId"));
  auto index = personIndex(db, agent->agentId, PersonKind::kOnline, id);
  if (!index) return refused("未查询到客户信息");
  return accepted({{"policyListResponseVO", {{"policyList", personPolicies(*index, id)}}}});
}

}  // namespace agentsim
