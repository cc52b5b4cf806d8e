#include "payment_data.h"
#include "services/services.h"

namespace agentsim {

namespace {

// The detail groups of a policy of the given source: one with payments or
// one that the customer book lists.
nlohmann::json policyDetailOfSource(SimDatabase& db, const ServiceCall& call,
                                    const std::string& source) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto policy = detailPolicyFor(db, agent->agentId, bodyText(call, "policyCode"));
  if (policy.readFailed) return refused(kReadFailed);
  if (!policy || policy->sourceId != source) return refused("未查询到保单信息");
  return accepted({{"rowGroup", rowGroupsOf(*policy)}});
}

}  // namespace

// "5049": a policy of source "10000".
nlohmann::json policyDetail10000(SimDatabase& db, const ServiceCall& call) {
  return policyDetailOfSource(db, call, "10000");
}

// "5050": a policy of source "10001".
nlohmann::json policyDetail10001(SimDatabase& db, const ServiceCall& call) {
  return policyDetailOfSource(db, call, "10001");
}

}  // namespace agentsim
