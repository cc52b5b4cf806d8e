#include "insurance_applications.h"
#include "precollect_sales.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5083": the detail groups of one of the agent's applications: holder,
// insured, products and the application's particulars.
nlohmann::json insuranceDetail(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto& policyId = service::member(call.body, "policyId");
  auto detail = policyId.is_null()
                    ? std::nullopt
                    : insuranceDetailFor(db, agent->agentId, service::integerValue(policyId));
  if (!detail && !policyId.is_null())
    if (auto sale = saleByPolicyId(db, agent->agentId, service::integerValue(policyId)))
      detail = managementDetail(*sale);
  if (!detail) return refused("未查询到投保信息");
  return accepted({{"rowGroup", *detail}});
}

}  // namespace agentsim
