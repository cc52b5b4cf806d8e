#include "problem_cases.h"
#include "services/services.h"

namespace agentsim {

// "5072": continues ("onloadType" "2") or stops ("3") the agent's own
// failed transfer of status 2, which then counts as answered (status 3).
nlohmann::json transferAction(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string type = bodyText(call, "onloadType");
  const char* state = type == "2" ? "已继续转账" : type == "3" ? "已终止转账" : nullptr;
  if (!state || !settleTransfer(db, agent->agentId, bodyText(call, "noticeCode"), state))
    return refused("该问题件不能操作");
  return accepted();
}

}  // namespace agentsim
