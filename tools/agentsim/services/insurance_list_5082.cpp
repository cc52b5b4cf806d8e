#include "insurance_applications.h"
#include "precollect_sales.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5082": the agent's applications of one status ("typeId" 1 to 5), whole:
// the pre-collected sales of that status first, newest first.
nlohmann::json insuranceList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t typeId = service::integerValue(service::member(call.body, "typeId"));
  if (typeId < 1 || typeId > 5) return refused("投保状态有误");
  const auto sales = salesOf(db, agent->agentId);
  auto applications = insuranceApplicationsOf(db, agent->agentId, typeId);
  if (!sales || !applications) return refused(kReadFailed);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& sale : *sales)
    if (managementTab(sale) == typeId) list.push_back(managementRow(sale));
  for (auto& application : *applications) list.push_back(std::move(application));
  return accepted({{"insuranceList", std::move(list)}});
}

}  // namespace agentsim
