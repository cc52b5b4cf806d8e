#include "services/services.h"

namespace agentsim {

// "5003": takes the agent's opinion ("content"); the request log keeps it.
nlohmann::json feedback(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  if (bodyText(call, "content").empty()) return refused("内容不能为空");
  nlohmann::json answer = accepted();
  answer["message"] = "反馈成功";
  return answer;
}

}  // namespace agentsim
