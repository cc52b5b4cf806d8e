#include "app_tokens.h"
#include "services/services.h"
#include "sign_in_tries.h"

namespace agentsim {

// "5001": checks the user name and password against the demo agents. Wrong
// passwords are bounded per user name: a name locked for guessing is
// refused, the right password too, until its wait is over.
nlohmann::json signIn(SimDatabase& db, const ServiceCall& call) {
  const std::string userName = bodyText(call, "userName");
  if (auto locked = signInLocked(db, userName)) return refused(*locked);
  auto agent = findAgentByUserName(db, userName);
  if (!agent || !passwordMatches(db, agent->agentId, bodyText(call, "password")))
    return refused(countWrongPassword(db, userName));
  forgetWrongPasswords(db, userName);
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
