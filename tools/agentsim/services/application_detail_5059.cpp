/*
 * Looks up one application under the signed-in agent's id and sends its members back at the top
 * level of the answer.
 */
#include "inquiry_data.h"
#include "services/services.h"

namespace agentsim {

// "5059": one application of the agent (own or associated) by its number.
nlohmann::json applicationDetail(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string sendCode = bodyText(call, "sendCode");
  if (sendCode.empty()) return refused("请输入投保单号");
  auto application = applicationFor(db, agent->agentId, sendCode);
  // Checked before the empty case, so a failed read is not reported as a missing application.
  if (application.readFailed) return refused(kReadFailed);
  if (!application) return refused("未查询到该投保单");
  nlohmann::json answer = application->members;
  // Set after the copy, so these two replace any members of the same name.
  answer["code"] = "200";
  answer["message"] = "成功";
  return answer;
}

}  // namespace agentsim
