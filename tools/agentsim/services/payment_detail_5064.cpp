/*
 * Finds a policy by its code on behalf of the signed-in agent and answers with the policy's own
 * members at the top level, not under a key.
 */
#include "payment_data.h"
#include "services/services.h"

namespace agentsim {

// "5064": one policy's payment detail with its account and history.
nlohmann::json paymentDetail(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string policyCode = bodyText(call, "policyCode");
  if (policyCode.empty()) return refused("请输入保单号");
  auto policy = paymentPolicyFor(db, agent->agentId, policyCode);
  // Tested before the missing policy, so a failed read is not reported as "not found".
  if (policy.readFailed) return refused(kReadFailed);
  if (!policy) return refused("未查询到该保单");
  nlohmann::json answer = policy->members;
  answer["code"] = "200";
  answer["message"] = "成功";
  return answer;
}

}  // namespace agentsim
