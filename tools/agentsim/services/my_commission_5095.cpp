#include "commission_figures.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "team_tree.h"

namespace agentsim {

// "5095": last month's figures and the year's trend of the signed-in agent,
// or, with "auserId", of a member of the agent's team tree.
nlohmann::json myCommission(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  int64_t whose = agent->agentId;
  if (call.body.contains("auserId")) {
    const std::string member = bodyText(call, "auserId");
    const int64_t memberId = service::integerValue(nlohmann::json(member));
    if (member.empty() || std::to_string(memberId) != member ||
        !inTeamTree(agent->agentId, memberId))
      return refused("无权查看该业务员佣金");
    whose = memberId;
  }
  nlohmann::json answer =
      accepted({{"salaryPayable", salaryPayable(whose)}, {"salaryActual", salaryActual(whose)}});
  if (hasCommissionFigures(whose)) answer["abl"] = commissionTrend(whose);
  return answer;
}

}  // namespace agentsim
