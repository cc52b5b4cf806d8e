#include "service/codec/json_values.h"
#include "services/services.h"
#include "team_tree.h"

namespace agentsim {

// "5063": a sub-team of the signed-in agent's tree, named by its leader's
// id and its tag, a page at a time.
nlohmann::json subTeamList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string leader = bodyText(call, "agentId");
  const std::string tag = bodyText(call, "teamTag");
  const int64_t leaderId = service::integerValue(nlohmann::json(leader));
  const int64_t teamTag = service::integerValue(nlohmann::json(tag));
  const auto* rows = std::to_string(leaderId) == leader && std::to_string(teamTag) == tag
                         ? subTeam(agent->agentId, leaderId, teamTag)
                         : nullptr;
  if (!rows) return refused("无权查看该团队");
  const int64_t pageNo = service::integerValue(service::member(call.body, "pageNo"));
  return accepted({{"totalCount", rows->size()}, {"abl", teamPage(*rows, pageNo)}});
}

}  // namespace agentsim
