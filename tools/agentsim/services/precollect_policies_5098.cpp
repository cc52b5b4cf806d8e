#include "precollect_sales.h"
#include "services/services.h"

namespace agentsim {

// "5098": the signed-in agent's pre-collected applications, with their
// payment states.
nlohmann::json precollectPolicies(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  // Those made on the device first, then the earlier ones.
  const auto sales = salesOf(db, agent->agentId);
  if (!sales) return refused(kReadFailed);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& sale : *sales) list.push_back(precollectRow(sale));
  return accepted({{"policyList", std::move(list)}});
}

}  // namespace agentsim
