#include "customers.h"
#include "services/services.h"

namespace agentsim {

// "5097": the policies of the calling agent's customer named by name,
// document type and number.
nlohmann::json purchasedPolicies(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  return accepted(
      {{"policyList", customerPolicies(db, agent->agentId, bodyText(call, "realName"),
                                       bodyText(call, "certiType"), bodyText(call, "certiCode"))}});
}

}  // namespace agentsim
