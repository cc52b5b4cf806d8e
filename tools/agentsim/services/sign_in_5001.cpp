#include "app_tokens.h"
#include "services/services.h"

namespace agentsim {

// "5001": checks the user name and password against the demo agents.
nlohmann::json signIn(SimDatabase& db, const ServiceCall& call) {
  auto agent = findAgentByUserName(db, bodyText(call, "userName"));
  if (!agent || !passwordMatches(db, agent->agentId, bodyText(call, "password")))
    return refused("密码错误,请重新输入");
  recordSignIn(db, call.appToken, agent->agentId);
  nlohmann::json answer = accepted({{"agentVO",
                                     {{"agentId", agent->agentId},
                                      {"agentCode", agent->agentCode},
                                      {"agentRealName", agent->realName}}}});
  answer["message"] = "登录成功";
  if (agent->showModule) answer["showModule"] = *agent->showModule;
  return answer;
}

}  // namespace agentsim
