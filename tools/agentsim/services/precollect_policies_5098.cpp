#include "first_premium_payments.h"
#include "precollect_applications.h"
#include "services/services.h"

namespace agentsim {

// "5098": the signed-in agent's pre-collected applications, with their
// payment states.
nlohmann::json precollectPolicies(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  // Those paid on the device first, then the earlier ones.
  auto list = paymentPolicyList(db, agent->agentId);
  for (auto& earlier : precollectPolicyList(db, agent->agentId)) list.push_back(std::move(earlier));
  return accepted({{"policyList", std::move(list)}});
}

}  // namespace agentsim
