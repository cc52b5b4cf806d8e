#include "first_premium_payments.h"
#include "holder_accounts.h"
#include "services/services.h"

namespace agentsim {

// "5081": the bank accounts of the holder's identity number that the agent
// may see (holder_accounts.h), with the holder's name as the bank has it
// once the holder confirmed the agent; to anyone else the holder reads as
// one the bank does not know, under the name the request gave.
nlohmann::json holderBankAccounts(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string certiCode = bodyText(call, "certiCode");
  std::string name =
      holderConfirmed(db, agent->agentId, certiCode) ? holderName(db, certiCode) : "";
  if (name.empty()) name = bodyText(call, "realName");
  auto items = shownBankItems(db, agent->agentId, certiCode);
  if (!items) return refused(kReadFailed);
  return accepted({{"accountName", name}, {"bankItem", std::move(*items)}});
}

}  // namespace agentsim
