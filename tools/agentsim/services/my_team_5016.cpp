#include "service/codec/json_values.h"
#include "services/services.h"
#include "team_tree.h"

namespace agentsim {

// "5016": the signed-in agent's own team, a page at a time.
nlohmann::json myTeam(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto& rows = teamOfAgent(agent->agentId);
  const int64_t pageNo = service::integerValue(service::member(call.body, "pageNo"));
  return accepted({{"totalCount", rows.size()}, {"abl", teamPage(rows, pageNo)}});
}

}  // namespace agentsim
