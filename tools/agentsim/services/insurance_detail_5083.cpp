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
  if (policyId.is_null()) return refused("未查询到投保信息");
  const int64_t id = service::integerValue(policyId);
  auto detail = insuranceDetailFor(db, agent->agentId, id);
  if (detail.readFailed) return refused(kReadFailed);
  if (detail) return accepted({{"rowGroup", *detail}});
  auto sale = saleByPolicyId(db, agent->agentId, id);
  if (sale.readFailed) return refused(kReadFailed);
  if (!sale) return refused("未查询到投保信息");
  return accepted({{"rowGroup", managementDetail(*sale)}});
}

}  // namespace agentsim
