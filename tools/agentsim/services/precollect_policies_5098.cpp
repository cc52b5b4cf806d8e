#include "precollect_applications.h"
#include "services/services.h"

namespace agentsim {

// "5098": the signed-in agent's pre-collected applications.
nlohmann::json precollectPolicies(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  return accepted({{"policyList", precollectPolicyList(db, agent->agentId)}});
}

}  // namespace agentsim
