#include "problem_cases.h"
#include "services/services.h"

namespace agentsim {

// "5071": the agent's problem cases of a status (2 to 6), narrowed to one
// notice code when the body names one.
nlohmann::json problemCases(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string status = bodyText(call, "problemStatus");
  if (status.size() != 1 || status[0] < '2' || status[0] > '6') return refused("问题件状态有误");
  const auto cases =
      problemCasesOf(db, agent->agentId, status[0] - '0', bodyText(call, "noticeCode"));
  if (!cases) return refused(kReadFailed);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& c : *cases) list.push_back(c.members);
  return accepted({{"problemList", std::move(list)}});
}

}  // namespace agentsim
