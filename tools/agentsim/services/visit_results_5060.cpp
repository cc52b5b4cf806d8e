#include "inquiry_data.h"
#include "return_visits.h"
#include "services/services.h"

namespace agentsim {

// "5060": the agent's return-visit results by a policy number or a part of
// the holder's name.
nlohmann::json visitResults(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string text = trimmedText(bodyText(call, "inputStr"));
  if (text.empty()) return refused("请填写保单号或者姓名");
  auto results = visitResultsOf(db, agent->agentId, text);
  if (!results) return refused(kReadFailed);
  return {{"code", "200"}, {"message", "成功"}, {"resultList", std::move(*results)}};
}

}  // namespace agentsim
