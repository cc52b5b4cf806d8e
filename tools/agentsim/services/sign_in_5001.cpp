#include "app_tokens.h"
#include "services/services.h"
#include "sign_in_tries.h"

namespace agentsim {

// "5001": checks the user name and password against the demo agents, under
// the bounds of guessing (sign_in_tries.h): a name or source locked for
// guessing is refused, the right password too, until its wait is over,
// unless the device signed in as that agent before.
nlohmann::json signIn(SimDatabase& db, const ServiceCall& call) {
  const std::string userName = bodyText(call, "userName");
  auto agent = findAgentByUserName(db, userName);
  const PasswordTry tried{agent ? nameOfAgent(agent->agentId) : nameOfUser(userName), call.source,
                          call.device};
  const auto checked = tryPassword(db, tried, [&] {
    return agent && passwordMatches(db, agent->agentId, bodyText(call, "password"));
  });
  if (!checked.right) return refused(checked.refusal);
  rememberSignIn(db, tried);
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
