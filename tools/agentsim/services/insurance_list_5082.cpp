#include "insurance_applications.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5082": the agent's applications of one status ("typeId" 1 to 5), whole.
nlohmann::json insuranceList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t typeId = service::integerValue(service::member(call.body, "typeId"));
  if (typeId < 1 || typeId > 5) return refused("投保状态有误");
  return accepted({{"insuranceList", insuranceApplicationsOf(db, agent->agentId, typeId)}});
}

}  // namespace agentsim
