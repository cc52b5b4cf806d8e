#include "app_tokens.h"
#include "services/services.h"

namespace agentsim {

// "5023": sign-out of the agent named by "userId" and "password".
nlohmann::json signOut(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  recordSignOut(db, call.appToken);
  nlohmann::json answer = accepted();
  answer["message"] = "退出成功";
  return answer;
}

}  // namespace agentsim
