/*
 * Splits a team member's month premium into an offline and an online part and works out each
 * part's FYC figure, once the member is found in the signed-in agent's team.
 */
#include "commission_figures.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "team_tree.h"

namespace agentsim {

// "5015": a member's month figures by channel, head picture and trend.
nlohmann::json memberPerformance(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string member = bodyText(call, "auserId");
  const int64_t memberId = service::integerValue(nlohmann::json(member));
  // The id must print back as the same text, so "007" or an empty id is refused without a team
  // lookup.
  const TeamRow* row =
      std::to_string(memberId) == member ? teamMember(agent->agentId, memberId) : nullptr;
  if (!row || memberId == agent->agentId) return refused("无权查看该业务员业绩");
  // A monthPrem of 1000 gives 700 offline with an FYC of 245, and 300 online with an FYC of 60.
  const double offline = row->monthPrem * 0.7;
  return accepted({{"monthPremOffline", offline},
                   {"monthFYCOffline", offline * 0.35},
                   {"monthPremOnline", row->monthPrem - offline},
                   {"monthFYCOnline", (row->monthPrem - offline) * 0.2},
                   {"headPicId", 300 + memberId % 100},
                   {"abl", commissionTrend(memberId)}});
}

}  // namespace agentsim
