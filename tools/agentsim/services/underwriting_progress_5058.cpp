#include "inquiry_data.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5058": a page of the agent's applications under underwriting, own or
// associated business, applied for between two days ("" for no limit).
nlohmann::json underwritingProgress(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  if (trimmedText(bodyText(call, "userAgentCode")) != agent->agentCode)
    return refused("无权查询该业务员的业务");
  const bool own = readsTrue(service::member(call.body, "isPersonal"));
  const std::string start = bodyText(call, "startDate");
  const std::string end = bodyText(call, "endDate");
  const auto applications = applicationsOf(db, agent->agentId, own);
  if (!applications) return refused(kReadFailed);
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& application : *applications) {
    if (!start.empty() && application.applyDay < start) continue;
    if (!end.empty() && application.applyDay > end) continue;
    rows.push_back(application.members);
  }
  return pageOf(rows, service::member(call.body, "pageNo"), "acceptProgressList");
}

}  // namespace agentsim
